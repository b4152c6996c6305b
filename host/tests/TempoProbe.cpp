// A small VST 2.4 effect for the host's tests: it asks for the time
// information at every block and keeps the tempo it was told, passes its
// audio through, and has one parameter whose value is its state. The tests
// can put a request to the host through the callback the probe was made with.
#include "pluginterfaces/vst2.x/aeffect.h"

#include <atomic>
#include <cstdint>
#include <cstring>

namespace
{
// The VST 2.4 numbers the probe needs.
constexpr int32_t magic = 0x56737450;
constexpr int hostGetTime = 7;
constexpr int32_t canReplacing = 1 << 4;
constexpr intptr_t tempoValid = 1 << 10;
constexpr int opGetParamName = 8, opGetEffectName = 45, opGetVendorString = 47, opGetProductString = 48,
              opGetVstVersion = 58, opGetProgramName = 5, opGetProgramNameIndexed = 29;

std::atomic<double> lastTempo{0.0};

struct Probe
{
    AEffect effect{};
    audioMasterCallback host = nullptr;
    float value = 0.0f;
};

Probe* probeOf(AEffect* e) { return static_cast<Probe*>(e->object); }

// The probe made last, while it is open.
std::atomic<Probe*> lastProbe{nullptr};

void copyText(void* ptr, const char* text, size_t size)
{
    if (ptr != nullptr)
    {
        std::strncpy(static_cast<char*>(ptr), text, size - 1);
        static_cast<char*>(ptr)[size - 1] = 0;
    }
}

t_fstPtrInt dispatcher(AEffect* e, int opcode, int, t_fstPtrInt, void* const ptr, float)
{
    switch (opcode)
    {
    case 1: // close
    {
        Probe* const closing = probeOf(e);
        // A failed exchange writes the current value into its first argument:
        // exchange on a copy, so the probe deleted is always this effect's.
        Probe* expected = closing;
        lastProbe.compare_exchange_strong(expected, nullptr);
        delete closing;
        return 1;
    }
    case opGetEffectName:
    case opGetProductString:
        copyText(ptr, "TempoProbe", 32);
        return 1;
    case opGetVendorString:
        copyText(ptr, "KPM tests", 32);
        return 1;
    case opGetParamName:
        copyText(ptr, "Value", 8);
        return 1;
    case opGetProgramName:
    case opGetProgramNameIndexed:
        copyText(ptr, "Default", 24);
        return 1;
    case opGetVstVersion:
        return 2400;
    default:
        return 0;
    }
}

void processReplacing(AEffect* e, float** in, float** out, int frames)
{
    auto* p = probeOf(e);
    const auto info = p->host(e, hostGetTime, 0, tempoValid, nullptr, 0.0f);
    if (info != 0)
        lastTempo = reinterpret_cast<const VstTimeInfo*>(info)->tempo;
    for (int c = 0; c < 2; ++c)
        std::memcpy(out[c], in[c], sizeof(float) * (size_t)frames);
}

void process(AEffect* e, float** in, float** out, int frames) { processReplacing(e, in, out, frames); }
void setParameter(AEffect* e, int, float v) { probeOf(e)->value = v; }
float getParameter(AEffect* e, int) { return probeOf(e)->value; }
} // namespace

extern "C" __attribute__((visibility("default"))) double kpmTempoProbeLastTempo() { return lastTempo.load(); }

// The host's answer to a request of the probe made last (0 without one);
// text is the request's pointer (a can-do text), or out a 64-byte buffer
// for a name. withEffect: as the open effect, else as before it exists.
extern "C" __attribute__((visibility("default"))) intptr_t kpmTempoProbeAskHost(int opcode, const char* text, char* out,
                                                                                int withEffect)
{
    auto* p = lastProbe.load();
    if (p == nullptr)
        return 0;
    void* ptr = out != nullptr ? static_cast<void*>(out) : const_cast<char*>(text);
    return p->host(withEffect != 0 ? &p->effect : nullptr, opcode, 0, 0, ptr, 0.0f);
}

extern "C" __attribute__((visibility("default"))) AEffect* VSTPluginMain(audioMasterCallback host)
{
    auto* p = new Probe();
    p->host = host;
    auto& e = p->effect;
    e.magic = magic;
    e.dispatcher = dispatcher;
    e.process = process;
    e.setParameter = setParameter;
    e.getParameter = getParameter;
    e.numPrograms = 1;
    e.numParams = 1;
    e.numInputs = 2;
    e.numOutputs = 2;
    e.flags = canReplacing;
    e.object = p;
    e.uniqueID = 0x4b50544d;
    e.version = 1;
    e.processReplacing = processReplacing;
    lastProbe = p;
    return &e;
}
