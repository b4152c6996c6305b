/*
 * Packs the constants of the tables header into one compile-time voicing and passes it to
 * K_CabinetFrame, which createPluginFilter instantiates through a thin subclass.
 */
#include "JCM800cabTables.h"
#include "cabinet/K_CabinetFrame.h"

#include <new>

namespace
{
using namespace JCM800cabTables;
constexpr CabinetVoicing kVoicing =
    makeCabinetVoicing("Cabi for JCM800", kpmFourCC("C800"), cascadeTable(cabiNum, cabiFrq, cabiQ, cabiGain), kNoStages,
                       cabinetTaps(tapTime, tapGain), reflectionMix, outputGain);
} // namespace

// The cabinet of Cab_08: the shared engine with its own voicing.
class JCM800cab : public K_CabinetFrame
{
public:
    explicit JCM800cab(audioMasterCallback audioMaster)
        : K_CabinetFrame(audioMaster, kVoicing)
    {
    }
};

// When memory runs out this returns null instead of throwing.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) JCM800cab(audioMaster); }
