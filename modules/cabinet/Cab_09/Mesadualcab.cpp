/*
 * Feeds the nine cascade stages and five reflection taps of its tables header to K_CabinetFrame as
 * a compile-time voicing, and defines the factory that creates the effect.
 */
#include "MesadualcabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace MesadualcabTables;
// The bundle test repeats this name and id.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for Mesa Dual", kpmFourCC("MDCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       kNoStages, cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_09: the shared engine with its own voicing.
class Mesadualcab : public K_CabinetFrame
{
public:
    explicit Mesadualcab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Mesadualcab(audioMaster); }
