/*
 * Configures the shared K_CabinetFrame engine with ten cascade stages, seven reflection taps and
 * no revise stages, then offers it through createPluginFilter.
 */
#include "UKV30_ComboTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace UKV30_ComboTables;
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for VOX", kpmFourCC("VXCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_12: the shared engine with its own voicing.
class UKV30_Combo : public K_CabinetFrame
{
public:
    // kVoicing is a compile-time constant, so it is ready before any effect is constructed.
    explicit UKV30_Combo(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) UKV30_Combo(audioMaster); }
