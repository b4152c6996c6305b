/*
 * Binds one set of cabinet tables to the shared engine: the compiler builds the voicing, the
 * constructor passes it on and the factory returns the finished effect.
 */
#include "Fernder_BM100cabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace Fernder_BM100cabTables;
// The order of the stages is part of the data: row 9 of the cabinet cascade, for example, is code
// 6 at 3000 Hz with Q 0.8.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JCM800", kpmFourCC("C800"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       cascadeTable(Fernder_BM100cabreviseNum, Fernder_BM100cabreviseFrq, Fernder_BM100cabreviseQ,
                                    Fernder_BM100cabreviseGain),
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The bass-stack cabinet of Cab_05: the shared engine with its own voicing.
class Fernder_BM100cab : public K_CabinetFrame
{
public:
    explicit Fernder_BM100cab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) Fernder_BM100cab(audioMaster);
}
