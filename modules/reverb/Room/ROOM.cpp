#include "ROOM.h"

#include <algorithm>
#include <cmath>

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

    const double direct = param(kDirect);
    const int inputLength = inputLine.length;
    for (int t = 0; t < n; ++t)
    {
        const double inL = fxIn[0][t];
        const double inR = fxIn[1][t];

        // Early reflections: 44 reads behind the write position.
        double a[kTapColumns] = {};
        const int base = dimension;
        for (int k = 0; k < kTapRows; ++k)
        {
            const int even = (k & 1) == 0 ? diffusion : 0;
            const int odd = (k & 1) != 0 ? diffusion : 0;
            const int lags[kTapColumns] = {base + taps[k][0] + even, base + taps[k][1] + odd, base + taps[k][2],
                                           base + taps[k][3]};
            for (int m = 0; m < kTapColumns; ++m)
                a[m] += tapGains[k] * inputLine.behind(lags[m]);
        }
        const double erL = 0.36 * a[0] + 0.14 * (a[2] + a[3]);
        const double erR = 0.36 * a[1] + 0.14 * (a[2] + a[3]);

        // Late reverb: the pre-delayed input, faded around structural changes.
        const double lateGain = !pending ? fadeInCount : (!muted ? fadeOutCount : 0.0);
        double x = inputLine.behind(preDelay) * lateGain * 0.01;
        const double gd = diffusionCoefficient.at(t);
        for (Line& d : diffusers)
        {
            const double oldest = d.oldest();
            const double y = gd * x + oldest;
            d.push(x - gd * oldest);
            x = y;
        }
        double sumL = 0.0;
        double sumR = 0.0;
        for (DelayLineTaps& l : lines)
        {
            sumL += l.line.behind(l.left);
            sumR += l.line.behind(l.right);
            const double d = 0.5 * l.line.oldest();
            const double low = (l.low - d) * bandSplit + d;
            const double high = d + (l.high + d) * bandSplit;
            // Both bands follow the same Decay curve.
            const double g = l.gain.at(t);
            double fb = g * (l.low + low) + g * (high - l.high);
            l.low = low;
            l.high = high;
            l.damping->iirProcessing(&fb);
            l.line.push(x - fb);
        }

        // Input stage: 50 Hz high-pass and the tone filters into the line.
        double u = 0.5 * (inL + inR);
        inputHighPass->iirProcessing(&u);
        u *= 0.5;
        const double lp = (toneLow - u) * toneLowPass.at(t) + u;
        const double fx = u + (toneFix - u) * toneFixed;
        inputLine.data[static_cast<size_t>(inputLine.position)] = (toneLow + lp) - (toneFix + fx) * toneCut.at(t);
        toneLow = lp;
        toneFix = fx;
        if (++inputLine.position >= inputLength)
        {
            // The safe point: no tap reads across the wrap while the
            // reflections and the late input are faded out.
            if (pending && muted)
            {
                muted = false;
                if (marks[0])
                    setRoomSize();
                if (marks[1])
                    setDimension();
                if (marks[2])
                    setRoomHeight();
                if (marks[3])
                    setDiffusion();
                pending = false;
                fadeInCount = 0.0;
            }
            inputLine.position = 0;
        }

        const double wet = wetLevel.at(t);
        const double tail = wet * 0.2 * 0.5;
        double yL = inL * direct + sumL * tail;
        double yR = inR * direct + sumR * tail;
        if (!muted)
        {
            const double er = wet * (!pending ? fadeInCount : fadeOutCount) * 0.01;
            yL += erL * er;
            yR += erR * er;
            if (!pending)
            {
                if (fadeInCount < kFadeLength)
                    fadeInCount += 1.0;
            }
            else if (fadeOutCount > 0.0)
                fadeOutCount -= 1.0;
        }

        const double gain = blockGain[t];
        if (effectPath(t))
        {
            out[0][t] = yL * gain;
            out[1][t] = yR * gain;
            linesInUse = true;
        }
        else
        {
            // Leaving the effect: the lines start empty when it returns.
            if (linesInUse)
            {
                clearLines();
                linesInUse = false;
            }
            out[0][t] = inL * gain;
            out[1][t] = inR * gain;
        }
    }
    for (BlockRamp* r : {&diffusionCoefficient, &wetLevel, &toneLowPass, &toneCut})
        r->end();
    for (DelayLineTaps& l : lines)
        l.gain.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ROOM(audioMaster); }
