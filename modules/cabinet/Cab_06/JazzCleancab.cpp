/*
 * Gives the shared engine a compile-time voicing that has a cabinet cascade and reflections but no
 * revise stages.
 */
#include "JazzCleancabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace JazzCleancabTables;
// The taps keep their summing order, not time order: 0.001078 s comes before 0.000498 s. Sorting
// them could change the rounding.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JazzClean", kpmFourCC("JCCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       kNoStages, cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_06: the shared engine with its own voicing.
class JazzCleancab : public K_CabinetFrame
{
public:
    explicit JazzCleancab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) JazzCleancab(audioMaster);
}
