/*
 * Turns seven cascade stages and six taps into a constexpr voicing, from which createPluginFilter
 * builds a K_CabinetFrame effect.
 */
#include "FenderBASSMAN59_comboTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace FenderBASSMAN59_comboTables;
// Name, id and table lengths are repeated in cases() of CabinetFamilyTest.cpp, so change both
// together.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JCM800", kpmFourCC("59Cb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_10: the shared engine with its own voicing.
class FenderBASSMAN59_combo : public K_CabinetFrame
{
public:
    explicit FenderBASSMAN59_combo(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) FenderBASSMAN59_combo(audioMaster);
}
