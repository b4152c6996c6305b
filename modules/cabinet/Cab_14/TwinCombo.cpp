/*
 * Gathers the ten cascade stages, six taps and two gains of its tables header into a constexpr
 * voicing that K_CabinetFrame runs.
 */
#include "TwinComboTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace TwinComboTables;
// The empty revise cascade matches the zero in the Cab_14 test row.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for TWIN", kpmFourCC("TWCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_14: the shared engine with its own voicing.
class TwinCombo : public K_CabinetFrame
{
public:
    explicit TwinCombo(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) TwinCombo(audioMaster); }
