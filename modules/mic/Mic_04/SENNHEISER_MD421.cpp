#include "SENNHEISER_MD421Tables.h"
#include "cabinet/MicBase.h"

#include <new>

namespace
{
using namespace SENNHEISER_MD421Tables;
constexpr MicVoicing kVoicing = makeMicVoicing(
    "SENNHEISER_MD421", kpmFourCC("D421"),
    cascadeTable(SENNHEISER_MD421Num, SENNHEISER_MD421Frq, SENNHEISER_MD421Q, SENNHEISER_MD421Gain), outputGain);
} // namespace

// The microphone of Mic_04: the room model with its own capsule EQ.
class SENNHEISER_MD421 : public MicBase
{
public:
    explicit SENNHEISER_MD421(audioMasterCallback audioMaster)
        : MicBase(audioMaster, kVoicing)
    {
    }
};

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) SENNHEISER_MD421(audioMaster);
}
