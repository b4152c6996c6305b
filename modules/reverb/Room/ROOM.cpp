#include "ROOM.h"

#include <algorithm>
#include <cmath>
#include <emmintrin.h>

namespace
{
constexpr FxParam kParams[] = {
    fxOnOff(),
    fxKnob("Decay", 0.19f),
    fxKnob("PreDelay", 0.04f, "ms"),
    fxKnob("Tone", 0.5f),
    fxKnob("Mix", 0.77f),
    FxParam{"Dim", "", FxProps::None, 0.13f},
    FxParam{"Height", "", FxProps::None, 0.1f},
    FxParam{"Diff", "", FxProps::None, 0.2f},
    FxParam{"Direct", "", FxProps::None, 1.0f},
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("Room", kpmFourCC("ROOM"), kTable, 2, 2, 2, 2);

// Feedback gain of each delay line and the diffusers' coefficient against
// Decay: coefficients of x^0 .. x^5.
constexpr float kDecayPolynomials[ROOM::kLines + 1][6] = {
    {0.0395f, 3.8152f, -9.208f, 12.647f, -9.0162f, 2.5788f},  {0.0201f, 3.3574f, -6.7698f, 7.5635f, -4.2645f, 0.9301f},
    {0.0024f, 2.6782f, -3.4257f, 0.8509f, 1.8651f, -1.1637f}, {-0.0f, 2.4747f, -2.473f, -1.0191f, 3.5508f, -1.7347f},
    {0.0f, 1.9397f, -0.0285f, -5.7888f, 7.8447f, -3.1895f},   {0.2996f, 0.4441f, 1.9249f, -7.4856f, 8.9041f, -3.4907f},
};

// Summed in single precision from the x^0 term upward.
float decayCurve(int curve, float x)
{
    x = kpm::storedParameter(x);
    float sum = 0.0f;
    float power = 1.0f;
    for (float c : kDecayPolynomials[curve])
    {
        sum += c * power;
        power *= x;
    }
    return sum;
}

// Delay-line lengths and tail taps (left, right) in seconds.
constexpr double kLineSeconds[ROOM::kLines][3] = {
    {0.045017, 0.01365, 0.01365}, {0.051271, 0.0166, 0.0166},  {0.060947, 0.02535, 0.017286},
    {0.063838, 0.03115, 0.02633}, {0.071095, 0.0355, 0.03255},
};

constexpr double kSizeLow = 4.535147393e-05;
constexpr double kSizeHigh = 0.04;
constexpr double kPreDelayLow = 0.002;
constexpr double kPreDelayHigh = 0.05;
constexpr double kHeightLow = 0.0002267573697;
constexpr double kHeightHigh = 0.02;
constexpr double kDiffusionHigh = 0.03;
constexpr double kDimensionHigh = 0.04;
constexpr double kColumnOffset = 0.013;
constexpr double kDampingHz = 9854.74;

// A straight curve over whole samples, as the knobs of the room's geometry use.
int linear(int low, int high, float x)
{
    return edit<int>(0, high, low, 1.0f, 0.0f, 0.0f, 1.0f).editProcessing(kpm::storedParameter(x));
}

std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, 0.0, 0.0, fs};
    return std::make_unique<IIRFilter>(&prm);
}
} // namespace

ROOM::ROOM(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void ROOM::clearLines()
{
    inputLine.clear();
    for (Line& d : diffusers)
        d.clear();
    for (DelayLineTaps& l : lines)
        l.line.clear();
}

void ROOM::resume()
{
    {
        ScopedCriticalSection guard(lock);
        if (isReady())
            clearLines();
    }
    AudioEffectX::resume();
}

int ROOM::preDelayAt(float value) const { return linear(preDelayLow, preDelayHigh, value); }

void ROOM::buildTapTable()
{
    const int bases[kTapColumns] = {roomSize + columnOffset, roomSize + columnOffset, roomSize, roomSize + height};
    for (int m = 0; m < kTapColumns; ++m)
    {
        int tap = bases[m];
        taps[0][m] = tap;
        for (int k = 1; k < kTapRows; ++k)
        {
            tap += static_cast<int>(static_cast<double>(bases[m]) * tapGains[k]);
            taps[k][m] = tap;
        }
    }
}

void ROOM::setRoomSize()
{
    roomSize = linear(roomSizeLow, roomSizeHigh, param(kPreDelay));
    preDelay = preDelayAt(param(kPreDelay));
    buildTapTable();
}

void ROOM::setDimension()
{
    dimension = static_cast<int>(static_cast<double>(kpm::storedParameter(param(kDim))) * dimensionHigh);
    buildTapTable();
}

void ROOM::setRoomHeight()
{
    height = linear(heightLow, heightHigh, param(kHeight));
    buildTapTable();
}

void ROOM::setDiffusion() { diffusion = linear(0, diffusionHigh, param(kDiff)); }

void ROOM::applyStructuralChange()
{
    if (marks[0])
        setRoomSize();
    if (marks[1])
        setDimension();
    if (marks[2])
        setRoomHeight();
    if (marks[3])
        setDiffusion();
    updateChunkLimit();
}

void ROOM::updateChunkLimit()
{
    // The input line is written for the chunk before it is read, so no read
    // may reach back to a position the chunk writes later; the diffusers and
    // delay lines are read before they are written, so no read may need a
    // sample the chunk writes.
    int longestInputLag = preDelay;
    for (int k = 0; k < kTapRows; ++k)
        for (int c = 0; c < kTapColumns; ++c)
            longestInputLag = std::max(longestInputLag, dimension + taps[k][c] + diffusion);
    int limit = std::min(kChunk, inputLine.length - longestInputLag);
    for (const Line& d : diffusers)
        limit = std::min(limit, d.length - 1);
    for (const DelayLineTaps& l : lines)
        limit = std::min({limit, l.line.length - 1, l.left, l.right});
    chunkLimit = std::max(limit, 1);
}

void ROOM::prepare(double fs)
{
    roomRate = fs;
    const bool at48k = getIntegerRate() == 48000;
    bandSplit = at48k ? 0.9 : 0.892;
    toneFixed = at48k ? 0.974 : 0.972;
    toneLowPassCurve = edit<double>(0, at48k ? 0.968 : 0.965, 0.0, -1.0f, 0.0f, 1.0f, 1.4f);

    roomSizeLow = samples(kSizeLow);
    roomSizeHigh = samples(kSizeHigh);
    preDelayLow = samples(kPreDelayLow);
    preDelayHigh = samples(kPreDelayHigh);
    heightLow = samples(kHeightLow);
    heightHigh = samples(kHeightHigh);
    diffusionHigh = samples(kDiffusionHigh);
    dimensionHigh = samples(kDimensionHigh);
    columnOffset = samples(kColumnOffset);

    for (BlockRamp* r : {&diffusionCoefficient, &wetLevel, &toneLowPass, &toneCut})
        r->reset(0.0, 0.0);
    toneLow = 0.0;
    toneFix = 0.0;
    fadeInCount = kFadeLength;
    fadeOutCount = kFadeLength;
    muted = false;
    pending = false;
    std::fill(std::begin(marks), std::end(marks), false);
    linesInUse = false;

    // Until the first change is applied (the first block finds all four
    // changed) the taps come from these.
    roomSize = static_cast<int>(roomSizeHigh * 0.6) + roomSizeLow;
    height = static_cast<int>(heightHigh * 0.1) + heightLow;
    diffusion = static_cast<int>(diffusionHigh * 0.2);
    preDelay = static_cast<int>(preDelayHigh * 0.023) + preDelayLow;
    dimension = 0;

    inputLine.make(samples(0.5));
    for (int n = 1; n <= kDiffusers; ++n)
        diffusers[n - 1].make(static_cast<int>(((n * n) * 0.9635 + 33.201 - n * 8.6048) * fs * 0.001));
    for (int k = 0; k < kLines; ++k)
    {
        DelayLineTaps& l = lines[k];
        l.line.make(samples(kLineSeconds[k][0]));
        l.left = samples(kLineSeconds[k][1]);
        l.right = samples(kLineSeconds[k][2]);
        l.low = 0.0;
        l.high = 0.0;
        l.damping = makeFilter(13, kDampingHz, fs);
        l.gain.reset(0.0, 0.0);
    }
    inputHighPass = makeFilter(1, 50.0, fs);
    for (int j = 0; j < kTapRows; ++j)
        tapGains[j] = (((0x333 >> j) & 1) != 0 ? 1.0 : -1.0) / (j + 1);
    buildTapTable();
    updateChunkLimit();
}

bool ROOM::stateText(int index, float value, char* text)
{
    if (index != kPreDelay)
        return false;
    // Before the first rate the texts use the SDK's default rate.
    const double fs = preparedRate() > 0.0 ? preparedRate() : 44100.0;
    const int low = static_cast<int>(fs * kPreDelayLow);
    const int high = static_cast<int>(fs * kPreDelayHigh);
    char number[32] = {};
    ms2string(static_cast<float>(linear(low, high, value)), number, static_cast<float>(fs), 8);
    fxCopyText(text, number);
    return true;
}

void ROOM::render(double** out, int n)
{
    if (changed(kDecay))
    {
        for (int k = 0; k < kLines; ++k)
            lines[k].gain.target = decayCurve(k, param(kDecay));
        diffusionCoefficient.target = decayCurve(kLines, param(kDecay));
    }
    if (changed(kTone))
    {
        toneLowPass.target = curveAt(toneLowPassCurve, param(kTone));
        toneCut.target = curveAt(toneCutCurve, param(kTone));
    }
    if (changed(kMix))
        wetLevel.target = curveAt(mixCurve, param(kMix));
    for (BlockRamp* r : {&diffusionCoefficient, &wetLevel, &toneLowPass, &toneCut})
        r->begin(n);
    for (DelayLineTaps& l : lines)
        l.gain.begin(n);
    const int structural[4] = {kPreDelay, kDim, kHeight, kDiff};
    for (int s = 0; s < 4; ++s)
        if (changed(structural[s]))
        {
            marks[s] = true;
            pending = true;
        }
    if (fadeOutCount <= 0.0)
    {
        fadeOutCount = kFadeLength;
        muted = true;
    }

    for (int t = 0; t < n;)
    {
        // A chunk ends where the input line wraps (the safe point) and where
        // the switch to the dry path clears the lines.
        const int toWrap = inputLine.length - inputLine.position;
        int count = std::min({n - t, chunkLimit, toWrap});
        bool inUse = linesInUse;
        bool effectThroughout = true;
        for (int j = 0; j < count; ++j)
        {
            if (effectPath(t + j))
                inUse = true;
            else
            {
                effectThroughout = false;
                if (inUse)
                {
                    count = j + 1;
                    break;
                }
            }
        }
        renderChunk(out, t, count, count == toWrap, effectThroughout);
        t += count;
    }

    for (BlockRamp* r : {&diffusionCoefficient, &wetLevel, &toneLowPass, &toneCut})
        r->end();
    for (DelayLineTaps& l : lines)
        l.gain.end();
}

void ROOM::feedBack(DelayLineTaps& p, DelayLineTaps& q, const double* x, int from, int m)
{
    // Lane 0 runs line p, lane 1 line q; the same operations as one line
    // alone, each product and sum in its own lane.
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d split = _mm_set1_pd(bandSplit);
    const __m128d start = _mm_set_pd(q.gain.previous, p.gain.previous);
    const __m128d step = _mm_set_pd(q.gain.step, p.gain.step);
    // The damping smoothers: y = c0 x + c2 y1.
    const __m128d c0 = _mm_set_pd(q.damping->coef[0], p.damping->coef[0]);
    const __m128d c2 = _mm_set_pd(q.damping->coef[2], p.damping->coef[2]);
    __m128d smooth = _mm_set_pd(q.damping->state[0], p.damping->state[0]);
    __m128d lo = _mm_set_pd(q.low, p.low);
    __m128d hi = _mm_set_pd(q.high, p.high);
    const double* oldP = p.line.oldest();
    const double* oldQ = q.line.oldest();
    double writeP[kChunk];
    double writeQ[kChunk];
    for (int j = 0; j < m; ++j)
    {
        const __m128d d = _mm_mul_pd(half, _mm_set_pd(oldQ[j], oldP[j]));
        const __m128d low = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(lo, d), split), d);
        const __m128d high = _mm_add_pd(d, _mm_mul_pd(_mm_add_pd(hi, d), split));
        // Both bands follow the same Decay curve.
        const __m128d g = _mm_add_pd(start, _mm_mul_pd(_mm_set1_pd(static_cast<double>(from + j)), step));
        const __m128d fb = _mm_add_pd(_mm_mul_pd(g, _mm_add_pd(lo, low)), _mm_mul_pd(g, _mm_sub_pd(high, hi)));
        lo = low;
        hi = high;
        smooth = _mm_add_pd(_mm_mul_pd(c0, fb), _mm_mul_pd(c2, smooth));
        const __m128d w = _mm_sub_pd(_mm_set1_pd(x[j]), smooth);
        _mm_storel_pd(writeP + j, w);
        _mm_storeh_pd(writeQ + j, w);
    }
    _mm_storel_pd(&p.low, lo);
    _mm_storel_pd(&p.high, hi);
    _mm_storel_pd(&p.damping->state[0], smooth);
    p.line.push(writeP, m);
    if (&q != &p)
    {
        _mm_storeh_pd(&q.low, lo);
        _mm_storeh_pd(&q.high, hi);
        _mm_storeh_pd(&q.damping->state[0], smooth);
        q.line.push(writeQ, m);
    }
}

void ROOM::renderChunk(double** out, int from, int count, bool wraps, bool effectThroughout)
{
    const int m = count;
    const double* inL = fxIn[0] + from;
    const double* inR = fxIn[1] + from;

    // The fades around structural changes: the late input's gain before the
    // safe point, the reflections' after it. The reflections sound from
    // sample erBegin on (a muted chunk can unmute only at its last sample).
    double lateGain[kChunk];
    double erFade[kChunk];
    int erBegin = 0;
    bool apply = false;
    if (!pending && !muted && fadeInCount >= kFadeLength)
    {
        std::fill_n(lateGain, m, fadeInCount);
        std::fill_n(erFade, m, fadeInCount);
    }
    else
    {
        for (int j = 0; j < m; ++j)
        {
            lateGain[j] = !pending ? fadeInCount : (!muted ? fadeOutCount : 0.0);
            if (wraps && j == m - 1 && pending && muted)
            {
                muted = false;
                pending = false;
                fadeInCount = 0.0;
                apply = true;
            }
            if (muted)
            {
                erBegin = j + 1;
                continue;
            }
            erFade[j] = !pending ? fadeInCount : fadeOutCount;
            if (!pending)
            {
                if (fadeInCount < kFadeLength)
                    fadeInCount += 1.0;
            }
            else if (fadeOutCount > 0.0)
                fadeOutCount -= 1.0;
        }
    }

    // Input stage first: every read of the input line lies at least one
    // sample behind its write position and not across the chunk's writes.
    const int w0 = inputLine.position;
    double u[kChunk];
    for (int j = 0; j < m; ++j)
        u[j] = 0.5 * (inL[j] + inR[j]);
    inputHighPass->runBlock(u, m);
    double lowPass[kChunk];
    double cut[kChunk];
    toneLowPass.fill(from, m, lowPass);
    toneCut.fill(from, m, cut);
    for (int j = 0; j < m; ++j)
    {
        const double v = u[j] * 0.5;
        const double lp = (toneLow - v) * lowPass[j] + v;
        const double fx = v + (toneFix - v) * toneFixed;
        u[j] = (toneLow + lp) - (toneFix + fx) * cut[j];
        toneLow = lp;
        toneFix = fx;
    }
    inputLine.push(u, m);

    // Early reflections: 44 taps in four columns, summed row by row.
    double gains[kTapRows];
    std::copy(std::begin(tapGains), std::end(tapGains), gains);
    double a[kTapColumns][kChunk];
    for (int c = 0; c < kTapColumns; ++c)
    {
        const double* src[kTapRows];
        for (int k = 0; k < kTapRows; ++k)
        {
            const int even = (k & 1) == 0 ? diffusion : 0;
            const int odd = (k & 1) != 0 ? diffusion : 0;
            const int shift[kTapColumns] = {even, odd, 0, 0};
            src[k] = inputLine.behind(w0, dimension + taps[k][c] + shift[c]);
        }
        for (int j = 0; j < m; ++j)
        {
            double sum = 0.0;
            for (int k = 0; k < kTapRows; ++k)
                sum += gains[k] * src[k][j];
            a[c][j] = sum;
        }
    }

    // Late reverb: the pre-delayed input through the three diffusers.
    double x[kChunk];
    const double* preDelayed = inputLine.behind(w0, preDelay);
    for (int j = 0; j < m; ++j)
        x[j] = preDelayed[j] * lateGain[j] * 0.01;
    double gd[kChunk];
    for (int j = 0; j < m; ++j)
        gd[j] = diffusionCoefficient.at(from + j);
    double written[kChunk];
    for (Line& d : diffusers)
    {
        const double* oldest = d.oldest();
        for (int j = 0; j < m; ++j)
        {
            const double y = gd[j] * x[j] + oldest[j];
            written[j] = x[j] - gd[j] * oldest[j];
            x[j] = y;
        }
        d.push(written, m);
    }

    // The five delay lines: tail taps first, then the damped feedback, two
    // lines at a time (the last one in both lanes).
    double sumL[kChunk] = {};
    double sumR[kChunk] = {};
    for (DelayLineTaps& l : lines)
    {
        const double* left = l.line.behind(l.left);
        const double* right = l.line.behind(l.right);
        for (int j = 0; j < m; ++j)
        {
            sumL[j] += left[j];
            sumR[j] += right[j];
        }
    }
    for (int k = 0; k < kLines; k += 2)
        feedBack(lines[k], lines[std::min(k + 1, kLines - 1)], x, from, m);

    // Output mix and selection.
    const double direct = param(kDirect);
    double wet[kChunk];
    wetLevel.fill(from, m, wet);
    double yL[kChunk];
    double yR[kChunk];
    for (int j = 0; j < m; ++j)
    {
        const double tail = wet[j] * 0.2 * 0.5;
        yL[j] = inL[j] * direct + sumL[j] * tail;
        yR[j] = inR[j] * direct + sumR[j] * tail;
    }
    for (int j = erBegin; j < m; ++j)
    {
        const double er = wet[j] * erFade[j] * 0.01;
        const double shared = 0.14 * (a[2][j] + a[3][j]);
        yL[j] += (0.36 * a[0][j] + shared) * er;
        yR[j] += (0.36 * a[1][j] + shared) * er;
    }
    const double* gain = blockGain + from;
    double* outL = out[0] + from;
    double* outR = out[1] + from;
    bool clear = false;
    if (effectThroughout)
    {
        for (int j = 0; j < m; ++j)
        {
            outL[j] = yL[j] * gain[j];
            outR[j] = yR[j] * gain[j];
        }
        linesInUse = true;
    }
    else
        for (int j = 0; j < m; ++j)
        {
            if (effectPath(from + j))
            {
                outL[j] = yL[j] * gain[j];
                outR[j] = yR[j] * gain[j];
                linesInUse = true;
                continue;
            }
            // Leaving the effect: the lines start empty when it returns.
            if (linesInUse)
            {
                clear = true;
                linesInUse = false;
            }
            outL[j] = inL[j] * gain[j];
            outR[j] = inR[j] * gain[j];
        }

    // The safe point: no tap read across the wrap while the reflections and
    // the late input were faded out.
    if (apply)
        applyStructuralChange();
    if (clear)
        clearLines();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ROOM(audioMaster); }
