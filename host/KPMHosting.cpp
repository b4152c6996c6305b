#include "KPMHosting.h"

#include "pluginterfaces/vst2.x/aeffect.h"

#include <cmath>
#include <cstring>

namespace KPMHosting
{
namespace
{
juce::pointer_sized_int dispatch(void* effect, int opcode, int index, juce::pointer_sized_int value, void* ptr)
{
    auto* e = static_cast<AEffect*>(effect);
    if (e == nullptr || e->dispatcher == nullptr)
        return 0;
    return (juce::pointer_sized_int)e->dispatcher(e, opcode, index, value, ptr, 0.0f);
}
} // namespace

void* getNativeHandle(juce::AudioProcessor* processor)
{
    if (processor == nullptr || dynamic_cast<juce::AudioProcessorGraph::AudioGraphIOProcessor*>(processor) != nullptr)
        return nullptr;
    auto* instance = dynamic_cast<juce::AudioPluginInstance*>(processor);
    if (instance == nullptr)
        return nullptr;
    struct Visitor : juce::ExtensionsVisitor
    {
        void* effect = nullptr;
        void visitVSTClient(const VSTClient& client) override { effect = client.getAEffectPtr(); }
    } visitor;
    instance->getExtensions(visitor);
    return visitor.effect;
}

juce::MemoryBlock getChunk(void* effect)
{
    void* data = nullptr;
    const auto size = dispatch(effect, effGetChunk, 0, 0, &data);
    if (data == nullptr || size <= 0 || (juce::int64)size > maxStateBytes)
        return {};
    return juce::MemoryBlock(data, (size_t)size);
}

bool setChunk(void* effect, const juce::MemoryBlock& state)
{
    if (effect == nullptr || state.isEmpty())
        return false;
    dispatch(effect, effSetChunk, 0, (juce::pointer_sized_int)state.getSize(), const_cast<void*>(state.getData()));
    return true;
}

void open(void* effect) { dispatch(effect, effOpen, 0, 0, nullptr); }
void setMains(void* effect, bool on) { dispatch(effect, effMainsChanged, 0, on ? 1 : 0, nullptr); }
void startProcess(void* effect) { dispatch(effect, effStartProcess, 0, 0, nullptr); }
void stopProcess(void* effect) { dispatch(effect, effStopProcess, 0, 0, nullptr); }
} // namespace KPMHosting

juce::Optional<juce::AudioPlayHead::PositionInfo> KPMPlayHead::getPosition() const
{
    PositionInfo info;
    info.setBpm(tempo.load());
    info.setTimeSignature(TimeSignature{4, 4});
    info.setTimeInSamples(0);
    info.setTimeInSeconds(0.0);
    info.setPpqPosition(0.0);
    info.setPpqPositionOfLastBarStart(0.0);
    info.setIsPlaying(false);
    return info;
}

void KPMPlayHead::setTempo(double bpm) noexcept
{
    if (std::isfinite(bpm) && bpm > 0.0)
        tempo = bpm;
}
