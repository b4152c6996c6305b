#include "cabinet/K_CabinetFrame.h"

#include "module/ModulePolicy.h"
#include "module/ScopedFlushToZero.h"

#include <algorithm>

namespace
{
constexpr double kDelaySeconds = 0.02;

// The low-pass on the reflection sum, the same in every cabinet.
constexpr int kReflectionNum[] = {0};
constexpr double kReflectionFrq[] = {1600.0};
constexpr double kReflectionQ[] = {1.0};
constexpr double kReflectionGain[] = {0.0};
constexpr CascadeTable kReflection = cascadeTable(kReflectionNum, kReflectionFrq, kReflectionQ, kReflectionGain);
} // namespace

K_CabinetFrame::K_CabinetFrame(audioMasterCallback audioMaster, const CabinetVoicing& cabinetVoicing)
    : K_ModuleFrame(audioMaster, cabinetVoicing.module)
    , voicing(cabinetVoicing)
{
}

K_CabinetFrame::~K_CabinetFrame() = default;

void K_CabinetFrame::resume()
{
    std::fill(delayLine.begin(), delayLine.end(), 0.0);
    AudioEffectX::resume();
}

void K_CabinetFrame::setSampleRate(float rate)
{
    // An unchanged rate keeps a running sound untouched; an unusable one
    // leaves the cabinet silent until a usable rate arrives.
    changeSampleRate(rate, [this](double fs) { design(fs); });
}

void K_CabinetFrame::design(double fs)
{
    intSampleRate = static_cast<int>(fs);
    const CabinetTaps& taps = voicing.taps;
    // Usable rates give a line of at least 20 samples; the bounds below keep
    // every tap inside it whatever the rate.
    delayLength = std::max(1, static_cast<int>(fs * kDelaySeconds));
    for (int k = 0; k < taps.count; ++k)
    {
        tapGain[k] = taps.gain[k];
        tapDelay[k] = std::clamp(static_cast<int>(fs * taps.time[k]), 0, delayLength);
    }
    writePos = 0;
    delayLine.assign(static_cast<size_t>(delayLength), 0.0);
    cabiFilters.build(voicing.cabinet, fs);
    reflectionFilter.build(kReflection, fs);
    reviseFilters.build(voicing.revise, fs);
    resume();
}

void K_CabinetFrame::processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames)
{
    if (frames <= 0)
        return;
    // Held only so that a rate being prepared elsewhere is never half seen:
    // the cabinet has no parameters to guard.
    ScopedCriticalSection guard(lock);
    double* out = outputs[0];
    if (!isReady())
    {
        silence(outputs, 1, frames);
        return;
    }
    ScopedFlushToZero flushToZero;
    const double* in = inputs[0];
    double* line = delayLine.data();
    const int tapCount = voicing.taps.count;
    const double mix = voicing.reflectionMix;
    const double gain = voicing.outputGain;
    for (int n = 0; n < frames; ++n)
    {
        double x = kpm::inputSample(in[n]);
        cabiFilters.run(x);
        // The taps read what earlier frames wrote, before this frame's write:
        // a delay of d reads the frame d back (a delay of 0 the oldest one).
        double r = 0.0;
        for (int k = 0; k < tapCount; ++k)
        {
            int index = writePos - tapDelay[k];
            if (index < 0)
                index += delayLength;
            r += tapGain[k] * line[index];
        }
        reflectionFilter.run(r);
        line[writePos] = x;
        if (++writePos == delayLength)
            writePos = 0;
        double y = (mix * r + x) * gain;
        reviseFilters.run(y);
        out[n] = y;
    }
}
