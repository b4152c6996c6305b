#include "SM57Tables.h"
#include "cabinet/MicBase.h"

#include <new>

namespace
{
using namespace SM57Tables;
constexpr MicVoicing kVoicing =
    makeMicVoicing("SM57", kpmFourCC("SM57"), cascadeTable(sm57Num, sm57Frq, sm57Q, sm57Gain), outputGain);
} // namespace

// The microphone of Mic_01: the room model with its own capsule EQ.
class SM57 : public MicBase
{
public:
    explicit SM57(audioMasterCallback audioMaster)
        : MicBase(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) SM57(audioMaster); }
