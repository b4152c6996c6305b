/*
 * Supplies the shared cabinet engine with a constant voicing, built from the tables by the
 * compiler, and gives the host a factory for instances of it.
 */
#include "MARSHALL_SUPERBAS_StackTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace MARSHALL_SUPERBAS_StackTables;
// Static storage lets the voicing outlive every instance constructed with it. Its cabinet cascade
// has 11 stages and its revise cascade 10.
constexpr CabinetVoicing kVoicing = makeCabinetVoicing(
    "Cabi for JCM800", kpmFourCC("C800"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain),
    cascadeTable(MSBassmancabreviseNum, MSBassmancabreviseFrq, MSBassmancabreviseQ, MSBassmancabreviseGain),
    cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The bass-stack cabinet of Cab_02: the shared engine with its own voicing.
class MARSHALL_SUPERBAS_Stack : public K_CabinetFrame
{
public:
    explicit MARSHALL_SUPERBAS_Stack(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) MARSHALL_SUPERBAS_Stack(audioMaster);
}
