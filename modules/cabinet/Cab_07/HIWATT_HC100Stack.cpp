/*
 * Wraps a constant voicing with seven cabinet stages and six reflection taps in the shared engine
 * and creates it for the host.
 */
#include "HIWATT_HC100StackTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace HIWATT_HC100StackTables;
// kNoStages fills the place of the revise cascade, so this table header defines no revise arrays.
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JCM800", kpmFourCC("TRCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_07: the shared engine with its own voicing.
class HIWATT_HC100Stack : public K_CabinetFrame
{
public:
    explicit HIWATT_HC100Stack(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) HIWATT_HC100Stack(audioMaster);
}
