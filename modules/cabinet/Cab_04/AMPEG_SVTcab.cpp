/*
 * Turns this cabinet's tables into a constant voicing and offers it to the host as a
 * K_CabinetFrame without any processing code of its own.
 */
#include "AMPEG_SVTcabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace AMPEG_SVTcabTables;
constexpr CabinetVoicing kVoicing = makeCabinetVoicing(
    "Cabi for AMPEG SVT", kpmFourCC("SVCB"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
    cascadeTable(AMPEG_SVTcabreviseNum, AMPEG_SVTcabreviseFrq, AMPEG_SVTcabreviseQ, AMPEG_SVTcabreviseGain),
    cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The bass-stack cabinet of Cab_04: the shared engine with its own voicing.
class AMPEG_SVTcab : public K_CabinetFrame
{
public:
    explicit AMPEG_SVTcab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // A failed allocation yields null instead of an exception crossing into the host.
    return new (std::nothrow) AMPEG_SVTcab(audioMaster);
}
