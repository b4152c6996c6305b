#include "AKG_C414Tables.h"
#include "cabinet/MicBase.h"

#include <new>

namespace
{
using namespace AKG_C414Tables;
constexpr MicVoicing kVoicing = makeMicVoicing(
    "AKG_C414", kpmFourCC("C414"), cascadeTable(AKG_C414Num, AKG_C414Frq, AKG_C414Q, AKG_C414Gain), outputGain);
} // namespace

// The microphone of Mic_03: the room model with its own capsule EQ.
class AKG_C414 : public MicBase
{
public:
    explicit AKG_C414(audioMasterCallback audioMaster)
        : MicBase(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AKG_C414(audioMaster); }
