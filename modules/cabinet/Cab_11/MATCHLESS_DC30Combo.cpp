/*
 * Supplies K_CabinetFrame with an eleven-stage cascade and its reflection taps, fixed at compile
 * time, and creates the effect on request.
 */
#include "MATCHLESS_DC30ComboTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace MATCHLESS_DC30ComboTables;
// Two taps share 0.000702 s, so their gains -0.908610941 and 1.0 add up to just 0.091389059.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for Mesa Dual", kpmFourCC("M3CB"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       kNoStages, cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_11: the shared engine with its own voicing.
class MATCHLESS_DC30Combo : public K_CabinetFrame
{
public:
    explicit MATCHLESS_DC30Combo(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) MATCHLESS_DC30Combo(audioMaster);
}
