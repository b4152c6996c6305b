/*
 * Combines an eleven-stage cascade and six taps into a constant voicing for K_CabinetFrame; the
 * subclass adds no state or behaviour of its own.
 */
#include "Orange_GP120StackTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace Orange_GP120StackTables;
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for TWIN", kpmFourCC("TRCb"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_13: the shared engine with its own voicing.
class Orange_GP120Stack : public K_CabinetFrame
{
public:
    explicit Orange_GP120Stack(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // A failed allocation yields a null pointer, so the caller must check.
    return new (std::nothrow) Orange_GP120Stack(audioMaster);
}
