/*
 * Distorts the input in chunks: the scaled signal passes a fixed cascade and the DIST stage, is
 * clipped at four times the rate, then runs through the LOW, HIGH and mid stages with fixed
 * cascades between them. prepare() builds the filters and fetches the clip table, so it has to
 * come before render(). At the start of a block render() compares the knobs with their remembered
 * values and sets changed stages gliding, and at its end it stores the values. lowGain() and
 * highGain() feed both the display and the filters, which keeps the two in step.
 */
#include "BOSS_MT2.h"

#include "vst2/VstText.h"

#include <cmath>

namespace tables = voicing::BOSS_MT2;

namespace
{
void lowText(float value, char* text) { stompNumberText(static_cast<float>(BOSS_MT2::lowGain(value)), text); }

void highText(float value, char* text) { stompNumberText(static_cast<float>(BOSS_MT2::highGain(value)), text); }

void midFreqText(float value, char* text) { stompNumberText(BOSS_MT2::midFrequency(value), text); }

// The engine's text of the mid frequency is whole Hz.
void midFreqTextOf(float value, char* text)
{
    // The cast cuts the fraction instead of rounding: a knob at 0.6 gives 822.08 Hz and shows 822.
    char number[32] = {};
    int2string(static_cast<int>(BOSS_MT2::midFrequency(value)), number, 8);
    stompCopyText(text, number);
}

// Runs from -15 dB at 0 through 0 dB at 0.5 to +15 dB at 1, the same line redesignKnobStages()
// uses for the filter.
void middleText(float value, char* text) { stompNumberText(value * 30.0f - 15.0f, text); }

// The entries stand in the order of the Param enum, whose values index values[]; a new knob needs
// its place in both.
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"LEVEL", "", StompKind::Knob, 0.5f},
    {"LOW", "dB", StompKind::Knob, 0.5003f, 0, lowText},
    {"HIGH", "dB", StompKind::Knob, 0.5003f, 0, highText},
    {"MID FREQ", "Hz", StompKind::Knob, 0.5f, 0, midFreqText, midFreqTextOf},
    {"MIDDLE", "dB", StompKind::Knob, 0.5f, 0, middleText},
    {"DIST", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("BOSS_MT2", kpmFourCC("KMT2"), kTable);

// 0.8 tanh(3 x) on -1..+1.
double curve(int i)
{
    // With x = i / 20000, e is exp(-6x), and (1 - e) / (1 + e) equals tanh(3x). At i = 20000 the
    // result is about 0.796, just short of 0.8.
    const double e = std::exp(-0.0003 * i);
    return 0.8 * (1.0 - e) / (1.0 + e);
}

} // namespace

BOSS_MT2::BOSS_MT2(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

// A cubic that is flat around the middle and steeper towards the ends: about -15 dB at 0, 0 dB at
// 0.5 and +15 dB at 1.
double BOSS_MT2::lowGain(double x) { return (x * ((x * 54.167 - 81.25) * x + 49.958) - 11.438) * 1.3118181; }

double BOSS_MT2::highGain(double x) { return (x * ((x * 55.833 - 83.75) * x + 50.142) - 11.113) * 1.34997; }

// The fourth power spreads the low frequencies over most of the travel: 0.5 gives 500 Hz, 1 gives
// 5000 Hz. The filter takes its frequency from midFreqCurve, built from the same 5000, 200 and 4,
// so change both together.
float BOSS_MT2::midFrequency(float x)
{
    // The mid-frequency curve: 200 + 4800 x^4, in single precision.
    return 200.0f + static_cast<float>(std::pow(static_cast<double>(x), 4.0)) * 4800.0f;
}

void BOSS_MT2::InitializeFilters(double fs)
{
    beforeClipper.build(stageTable(tables::beforeClipperNum, tables::beforeClipperFreq, tables::beforeClipperQ,
                                   tables::beforeClipperGain),
                        fs);
    clipper.build(stageTable(tables::clipperNum, tables::clipperFreq, tables::clipperQ, tables::clipperGain), fs);
    afterClipper.build(
        stageTable(tables::afterClipperNum, tables::afterClipperFreq, tables::afterClipperQ, tables::afterClipperGain),
        fs);
    low.build(stageTable(tables::lowNum, tables::lowFreq, tables::lowQ, tables::lowGain), fs);
    high.build(stageTable(tables::highNum, tables::highFreq, tables::highQ, tables::highGain), fs);
    afterHigh.build(stageTable(tables::afterHighNum, tables::afterHighFreq, tables::afterHighQ, tables::afterHighGain),
                    fs);
    middle.build(stageTable(tables::middleNum, tables::middleFreq, tables::middleQ, tables::middleGain), fs);
    afterMiddle.build(
        stageTable(tables::afterMiddleNum, tables::afterMiddleFreq, tables::afterMiddleQ, tables::afterMiddleGain), fs);
    adjust.build(stageTable(tables::adjustNum, tables::adjustFreq, tables::adjustQ, tables::adjustGain), fs);
}

void BOSS_MT2::prepare(double fs)
{
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    InitializeFilters(fs);
    // clip only points at the table and is null until this line; render() dereferences it without
    // a check.
    clip = clipTableOf<curve>(4.0);
    // InitializeFilters() has just put the knob stages back to their table values. If the old knob
    // values were still remembered, unmoved knobs would count as unchanged and their stages would
    // keep the table settings.
    for (KnobMemory* k : {&lastLevel, &lastLow, &lastHigh, &lastMidFreq, &lastMiddle, &lastDist})
        k->reset();
    level.reset(0.0, 0.0);
    dist.reset(0.0, 0.0);
}

void BOSS_MT2::redesignKnobStages(int n)
{
    if (lastLow.changed(values[kLow]))
    {
        // Frequency and Q bend with the gain: about 105 Hz and Q 0.79 at either end, 95.5 Hz and Q
        // 0.23 at the middle.
        const double x = values[kLow];
        low.glide(0, 10, (((162.91 * x - 325.83) * x + 241.25) * x - 78.336) * x + 104.93,
                  (2.25 * x - 2.25) * x + 0.7885, lowGain(x), n);
        // The second stage follows the same knob over a small range, about -1.2 dB at 0 to +1.2 dB
        // at 1.
        low.glide(1, 12, 850.0, 1.0, x * ((1.6688 * x - 2.5031) * x + 3.2478) - 1.2067, n);
    }
    if (lastHigh.changed(values[kHigh]))
    {
        const double x = values[kHigh];
        // The frequency is about 2306 Hz at both ends of the knob and dips to 450.25 Hz at 0.5,
        // where the gain is close to 0 dB.
        high.glide(0, 12, (((23438.0 * x - 46875.0) * x + 36719.0) * x - 13281.0) * x + 2305.5, 1.0, highGain(x), n);
    }
    // Both knobs shape this one stage, so a move of either redesigns it from the current values of
    // both.
    if (lastMidFreq.changed(values[kMidFreq]) || lastMiddle.changed(values[kMiddle]))
    {
        const double m = values[kMiddle];
        middle.glide(0, 10, midFreqCurve.editProcessing(values[kMidFreq]), (4.2306 * m - 4.2306) * m + 1.4566,
                     30.0 * m - 15.0, n);
    }
    if (lastDist.changed(values[kDist]))
    {
        const double d = values[kDist];
        // The 0.01 keeps the logarithm finite at DIST 0, where the gain is about 6 dB at 1200 Hz.
        // At DIST 1 it is about 46 dB at 455 Hz.
        clipper.glide(0, 10, (510.0 * d - 1255.0) * d + 1200.0, 0.022 * d + 0.013, 8.6893 * std::log(0.01 + d) + 46.016,
                      n);
    }
}

void BOSS_MT2::render(double** in, double** out, int n)
{
    if (lastLevel.changed(values[kLevel]))
        level.target = levelCurve.editProcessing(values[kLevel]);
    level.begin(n);
    dist.target = values[kDist];
    dist.begin(n);
    // This has to come before the settled() checks below, since it is what starts a glide in this
    // block.
    redesignKnobStages(n);
    // The filters run over chunks of the block (each still sees its samples
    // in order). Neighbouring cascades that do not glide in this block run
    // as chains of sections; the clipper runs over the chunk's sub-samples at once, on
    // each sample's scale worked out beforehand.
    const bool preSettled = clipper.settled(0, clipper.size());
    // A glide in any of the three sends all seven cascades after the clipper down the one-by-one
    // path.
    const bool postSettled =
        low.settled(0, low.size()) && high.settled(0, high.size()) && middle.settled(0, middle.size());
    // The sixteen sections after the clipper as two chains of eight: each
    // then runs its sections in their order, outputs handed on in registers.
    SectionChain preChain, postChain[2];
    if (preSettled)
    {
        beforeClipper.addTo(preChain, 0, beforeClipper.size());
        clipper.addTo(preChain, 0, clipper.size());
    }
    if (postSettled)
    {
        // The split is 5 + 2 + 1 sections here and 1 + 1 + 2 + 4 in the second chain. Moving a
        // cascade or adding a stage changes that balance.
        afterClipper.addTo(postChain[0], 0, afterClipper.size());
        for (StageCascade* c : {&low, &high})
            c->addTo(postChain[0], 0, c->size());
        for (StageCascade* c : {&afterHigh, &middle, &afterMiddle, &adjust})
            c->addTo(postChain[1], 0, c->size());
    }
    // The effect is worked out in its own buffer, because the final mix still needs the dry input.
    double wet[kStompChunk];
    double scale[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int m = std::min(kStompChunk, n - i0);
        for (int k = 0; k < m; ++k)
            wet[k] = in[0][i0 + k] * tables::inputGain;
        if (preSettled)
            preChain.run(wet, m);
        else
        {
            beforeClipper.processEach(wet, m);
            clipper.processEach(wet, m);
        }
        // At DIST 0 the scale is 2000, which takes the limit of 0.0005 exactly to 1. At DIST 1 it
        // is 4000, so the signal reaches the ends of the curve at half that level.
        for (int k = 0; k < m; ++k)
            scale[k] = (1.0 + dist.at(i0 + k)) * tables::clipScale;
        // The lookup's own clamp to -1 .. +1 is the limit after the scale.
        oversampler.processEach(wet, m,
                                [this, &scale](double* sub, int count)
                                {
                                    // The four sub-samples of an input sample form a group sharing
                                    // one scale, so the group count equals m.
                                    limitScaleGroups<decltype(oversampler)::kFactor>(
                                        sub, count / decltype(oversampler)::kFactor, -tables::clipLimit,
                                        tables::clipLimit, scale);
                                    Clipper::lookupEach(clip->data(), sub, count);
                                });
        for (int k = 0; k < m; ++k)
            wet[k] = wet[k] * tables::postGain;
        if (postSettled)
        {
            postChain[0].run(wet, m);
            postChain[1].run(wet, m);
        }
        else
            for (StageCascade* c : {&afterClipper, &low, &high, &afterHigh, &middle, &afterMiddle, &adjust})
                c->processEach(wet, m);
        mixChunk(out[0] + i0, wet, level, 1.0, in[0] + i0, i0, m);
    }
    level.end();
    dist.end();
    // Stored after the audio, so the next block compares its knobs with the ones this block was
    // designed for.
    lastLevel.store(values[kLevel]);
    lastLow.store(values[kLow]);
    lastHigh.store(values[kHigh]);
    lastMidFreq.store(values[kMidFreq]);
    lastMiddle.store(values[kMiddle]);
    lastDist.store(values[kDist]);
}

// With std::nothrow a failed allocation returns a null pointer instead of throwing into the host.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) BOSS_MT2(audioMaster); }
