#include "cabinet/K_CabinetFrame.h"

#include "module/ModulePolicy.h"
#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <emmintrin.h>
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

// The reflections of n frames (n >= 1) mixed with the cascade output x into
// y: each frame's tap sum starts at zero and adds the taps in table order,
// runs through the first-order low-pass, and y = (mix v + x) level. Two
// frames per turn: their sums and mixes side by side in one register, the
// low-pass's recursion one frame after the other, its state in registers.
// The samples are those of summing, filtering and mixing one after another.
template <int Taps>
void mixReflectionsOf(const double* const* read, const double* gain, IIRFilter& lowPass, const double* x, double* y,
                      int n, double mix, double level)
{
    const double c0 = lowPass.coef[0], c1 = lowPass.coef[1], c2 = lowPass.coef[2], c3 = lowPass.coef[3],
                 c4 = lowPass.coef[4];
    double s0 = lowPass.state[0];
    double in = 0.0, v = 0.0;
    const auto sumAt = [&](int i) __attribute__((always_inline))
    {
        double sum = 0.0;
        for (int k = 0; k < Taps; ++k)
            sum += gain[k] * read[k][i];
        return sum;
    };
    const auto filter = [&](double sum) __attribute__((always_inline))
    {
        in = sum;
        v = c2 * in + s0;
        s0 = c3 * in + c0 * v;
        return v;
    };
    // As in the section's own first-order run, the first frame adds the s1
    // its last run left.
    in = sumAt(0);
    v = c2 * in + s0;
    s0 = c3 * in + c0 * v + lowPass.state[1];
    y[0] = (mix * v + x[0]) * level;
    // Local copies: the stores to y cannot move them.
    const double* tap[Taps];
    __m128d g[Taps];
    for (int k = 0; k < Taps; ++k)
    {
        tap[k] = read[k];
        g[k] = _mm_set1_pd(gain[k]);
    }
    const __m128d mix2 = _mm_set1_pd(mix), level2 = _mm_set1_pd(level);
    int i = 1;
    for (; i + 1 < n; i += 2)
    {
        __m128d sum = _mm_setzero_pd();
        for (int k = 0; k < Taps; ++k)
            sum = _mm_add_pd(sum, _mm_mul_pd(g[k], _mm_loadu_pd(tap[k] + i)));
        const double v0 = filter(_mm_cvtsd_f64(sum));
        const double v1 = filter(_mm_cvtsd_f64(_mm_unpackhi_pd(sum, sum)));
        const __m128d wet = _mm_mul_pd(mix2, _mm_set_pd(v1, v0));
        _mm_storeu_pd(y + i, _mm_mul_pd(_mm_add_pd(wet, _mm_loadu_pd(x + i)), level2));
    }
    for (; i < n; ++i)
        y[i] = (mix * filter(sumAt(i)) + x[i]) * level;
    lowPass.state[0] = s0;
    lowPass.state[1] = c4 * in + c1 * v;
}

template <int... T> constexpr auto reflectionMixes(std::integer_sequence<int, T...>)
{
    return std::array<K_CabinetFrame::MixReflections, sizeof...(T)>{&mixReflectionsOf<T + 1>...};
}
constexpr auto kReflectionMixes = reflectionMixes(std::make_integer_sequence<int, CabinetTaps::kMax>{});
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
    mixReflections = kReflectionMixes[static_cast<size_t>(taps.count - 1)];
    cabiFilters.build(voicing.cabinet, fs);
    reflectionFilter.build(kReflection, fs);
    // mixReflections runs it as the first-order section it is.
    assert(reflectionFilter.size() == 1 && reflectionFilter[0].getForm() != 0 && reflectionFilter[0].coef[1] == 0.0 &&
           reflectionFilter[0].coef[4] == 0.0);
    reviseFilters.build(voicing.revise, fs);
    cabinetChain.gather(cabiFilters);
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
        double* y = out + start;
        mixReflections(read, tapGain, reflectionFilter[0], x, y, n, mix, gain);
        reviseChain.run(y, n);
    }
}
