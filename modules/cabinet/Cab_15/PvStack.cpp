/*
 * Describes a seven-stage cascade with six reflection taps as constant data and lets
 * K_CabinetFrame do the processing.
 */
#include "PvStackTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace PvStackTables;
// The test row for Cab_15 holds the same name, id and counts, and must follow any change.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for TWIN", kpmFourCC("TRCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_15: the shared engine with its own voicing.
class PvStack : public K_CabinetFrame
{
public:
    explicit PvStack(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PvStack(audioMaster); }
