#include "NEUMANN_U87Tables.h"
#include "cabinet/MicBase.h"

#include <new>

namespace
{
using namespace NEUMANN_U87Tables;
constexpr MicVoicing kVoicing =
    makeMicVoicing("NEUMANN_U87", kpmFourCC("NU87"),
                   cascadeTable(NEUMANN_U87Num, NEUMANN_U87Frq, NEUMANN_U87Q, NEUMANN_U87Gain), outputGain);
} // namespace

// The microphone of Mic_02: the room model with its own capsule EQ.
class NEUMANN_U87 : public MicBase
{
public:
    explicit NEUMANN_U87(audioMasterCallback audioMaster)
        : MicBase(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) NEUMANN_U87(audioMaster); }
