/*
 * Binds eight cascade stages and five reflection taps to the K_CabinetFrame engine at compile
 * time, leaving object creation to run time.
 */
#include "DiezelHerbert_cabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace DiezelHerbert_cabTables;
// At 44100 Hz the taps lie about 6 to 55 frames back.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for Mesa Dual", kpmFourCC("MDCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       kNoStages, cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_16: the shared engine with its own voicing.
class DiezelHerbert_cab : public K_CabinetFrame
{
public:
    explicit DiezelHerbert_cab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) DiezelHerbert_cab(audioMaster);
}
