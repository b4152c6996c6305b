/*
 * Combines the stage, tap and gain tables into a compile-time voicing that a thin subclass passes
 * to the shared cabinet engine.
 */
#include "HARTKE_HA3500_cabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace HARTKE_HA3500_cabTables;
// The reflection mix is 0.5 here, where the other cabinets use about one sixth, so reflections
// need separate care when values are carried over between them.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JCM800", kpmFourCC("C800"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
                       cascadeTable(HARTKE_HA3500cabreviseNum, HARTKE_HA3500cabreviseFrq, HARTKE_HA3500cabreviseQ,
                                    HARTKE_HA3500cabreviseGain),
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The bass-stack cabinet of Cab_03: the shared engine with its own voicing.
class HARTKE_HA3500_cab : public K_CabinetFrame
{
public:
    explicit HARTKE_HA3500_cab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) HARTKE_HA3500_cab(audioMaster);
}
