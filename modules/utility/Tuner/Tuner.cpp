#include "Tuner.h"

#include "module/ScopedFlushToZero.h"

namespace
{
constexpr ModuleInfo kInfo = makeModuleInfo("Tuner", kpmFourCC("TUNR"), 2, 2);
} // namespace

Tuner::Tuner(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void Tuner::setSampleRate(float rate)
{
    changeSampleRate(rate,
                     [this](double r)
                     {
                         // Built outside the audio lock while blocks stay
                         // silent; the tracker keeps integer rates.
                         tune = std::make_unique<Tune>(kWindowTime, static_cast<int>(r), 0.0, kThreshold);
                         published = 0.0f;
                     });
}

void Tuner::resume()
{
    ScopedCriticalSection guard(lock);
    // A fresh tracker state costs an allocation: the next note is found
    // again by the gate, which closes on its own in silence.
    published = 0.0f;
    AudioEffectX::resume();
}

void Tuner::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    if (n <= 0)
        return;
    // What the input stage receives: the input itself, but like every
    // module's a non-finite sample reads as silence.
    for (int c = 0; c < 2; ++c)
        for (VstInt32 i = 0; i < n; ++i)
            out[c][i] = kpm::inputSample(in[c][i]);
    if (!isReady() || tune == nullptr)
        return;
    ScopedFlushToZero ftz;
    K_VstListner* listener = listner.load(std::memory_order_acquire);
    const double rate = preparedRate();
    for (VstInt32 i = 0; i < n; ++i)
    {
        const double x = 0.5 * (out[0][i] + out[1][i]);
        const float period = tune->proceesTune(x);
        if (period == published)
            continue;
        published = period;
        if (listener != nullptr)
            listener->CallBack(period > 0.0f ? static_cast<float>(rate / period) : 0.0f);
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Tuner(audioMaster); }
