#include "Tuner.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>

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
    if (in != out)
    {
        std::copy(in[0], in[0] + n, out[0]);
        std::copy(in[1], in[1] + n, out[1]);
    }
    if (!isReady() || tune == nullptr)
        return;
    ScopedFlushToZero ftz;
    K_VstListner* listener = listner.load(std::memory_order_acquire);
    const double rate = preparedRate();
    for (VstInt32 i = 0; i < n; ++i)
    {
        const double x = 0.5 * (kpm::inputSample(in[0][i]) + kpm::inputSample(in[1][i]));
        const float period = tune->proceesTune(x);
        if (period == published)
            continue;
        published = period;
        if (listener != nullptr)
            listener->CallBack(period > 0.0f ? static_cast<float>(rate / period) : 0.0f);
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Tuner(audioMaster); }
