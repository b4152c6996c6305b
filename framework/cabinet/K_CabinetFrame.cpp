#include "cabinet/K_CabinetFrame.h"

#include "module/ModulePolicy.h"
#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <array>
#include <utility>

namespace
{
constexpr double kDelaySeconds = 0.02;

// The low-pass on the reflection sum, the same in every cabinet.
constexpr int kReflectionNum[] = {0};
constexpr double kReflectionFrq[] = {1600.0};
constexpr double kReflectionQ[] = {1.0};
constexpr double kReflectionGain[] = {0.0};
constexpr CascadeTable kReflection = cascadeTable(kReflectionNum, kReflectionFrq, kReflectionQ, kReflectionGain);

// Each frame's sum starts at zero and adds the taps in table order; with
// the count fixed the compiler keeps the sums in registers and runs frames
// side by side.
template <int Taps> void sumTapsOf(const double* const* read, const double* gain, double* r, int n)
{
    for (int i = 0; i < n; ++i)
    {
        double sum = 0.0;
        for (int k = 0; k < Taps; ++k)
            sum += gain[k] * read[k][i];
        r[i] = sum;
    }
}

template <int... T> constexpr auto tapSums(std::integer_sequence<int, T...>)
{
    return std::array<void (*)(const double* const*, const double*, double*, int), sizeof...(T)>{&sumTapsOf<T + 1>...};
}
constexpr auto kTapSums = tapSums(std::make_integer_sequence<int, CabinetTaps::kMax>{});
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
        // A delay of 0 reads the oldest frame, as a delay of delayLength.
        const int delay = std::clamp(static_cast<int>(fs * taps.time[k]), 0, delayLength);
        tapBack[k] = delay == 0 ? delayLength : delay;
    }
    writePos = delayLength;
    delayLine.assign(static_cast<size_t>(delayLength + kLineSpan), 0.0);
    sumTaps = kTapSums[static_cast<size_t>(taps.count - 1)];
    cabiFilters.build(voicing.cabinet, fs);
    reflectionFilter.build(kReflection, fs);
    reviseFilters.build(voicing.revise, fs);
    cabinetChain.gather(cabiFilters);
    reflectionChain.gather(reflectionFilter);
    reviseChain.gather(reviseFilters);
    resume();
}

void K_CabinetFrame::makeRoom(int n)
{
    if (writePos + n <= static_cast<int>(delayLine.size()))
        return;
    double* line = delayLine.data();
    std::copy(line + writePos - delayLength, line + writePos, line);
    writePos = delayLength;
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
    const double mix = voicing.reflectionMix;
    const double gain = voicing.outputGain;
    for (int start = 0; start < frames; start += kChunk)
    {
        const int n = std::min(kChunk, frames - start);
        // The chunk's input is read before any output is written (the
        // buffers may be the same), into the line, where the cascade turns
        // it into what the taps read.
        makeRoom(n);
        double* x = delayLine.data() + writePos;
        kpm::readInput(in + start, x, n);
        cabinetChain.run(x, n);
        writePos += n;
        // Frame i reads the frame tapBack before it: an earlier chunk's or,
        // for short taps, this one's.
        const double* read[CabinetTaps::kMax];
        for (int k = 0; k < voicing.taps.count; ++k)
            read[k] = x - tapBack[k];
        double r[kChunk];
        sumTaps(read, tapGain, r, n);
        reflectionChain.run(r, n);
        double* y = out + start;
        for (int i = 0; i < n; ++i)
            y[i] = (mix * r[i] + x[i]) * gain;
        reviseChain.run(y, n);
    }
}
