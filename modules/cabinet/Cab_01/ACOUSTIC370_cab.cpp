/*
 * Fixes the tables of this cabinet into one voicing at compile time and hands it to the shared
 * K_CabinetFrame, which the factory creates for the host.
 */
#include "ACOUSTIC370_cabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace ACOUSTIC370_cabTables;
// Each cascade's four arrays are read by position, so a stage must be added to or removed from all
// four together.
constexpr CabinetVoicing kVoicing = makeCabinetVoicing(
    "Cabi for JCM800", kpmFourCC("A3CB"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
    cascadeTable(ACOUSTIC370cabreviseNum, ACOUSTIC370cabreviseFrq, ACOUSTIC370cabreviseQ, ACOUSTIC370cabreviseGain),
    cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The bass-stack cabinet of Cab_01: the shared engine with its own voicing.
class ACOUSTIC370_cab : public K_CabinetFrame
{
public:
    explicit ACOUSTIC370_cab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) ACOUSTIC370_cab(audioMaster);
}
