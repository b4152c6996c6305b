/*
 * Models a bass amp in which two switches add filters ahead of the drive, followed by two tanh
 * curves around a tone equaliser at the oversampled rate, then a mid filter, DC blocker and master
 * gain. design() builds the filters for the current rate, startBlock() turns changed knobs into
 * ramp targets and glides, and runBlock() plays them over the same samples. UltraLow and UltraHi
 * act through activeLow and activeHigh, which change during playback only on the silent sample of
 * a fade. The filters split between two rates, so a glide length must be counted at the rate of
 * its own cascade.
 */
#include "AMPEG_SVT.h"

#include <algorithm>

namespace
{
// Maps the knob to positions 0 to 4, and values outside 0 to 1 still land on an end position, so
// the result can index the frequency tables. The default 0.5 gives 2. A bound belongs to the upper
// step: 0.6f widens to slightly more than 0.6 and gives 3.
int midPositionOf(float value)
{
    const double v = value;
    return v < 0.2 ? 0 : v < 0.4 ? 1 : v < 0.6 ? 2 : v < 0.8 ? 3 : 4;
}

// Uses the same mapping as startBlock(), so the text and the filter change at the same knob
// values.
void midDisplay(float value, char* text) { vst_strncpy(text, MID_STR[midPositionOf(value)], kVstMaxParamStrLen); }

constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"UltraLow", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"UltraHi", "", AmpParamKind::toggle, 0.0f, ampSwitchDisplay},
    {"Bass", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MidRange", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Treble", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Master", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Gain", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"Freq", "Hz", AmpParamKind::selector, 0.5f, midDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("AMPEG_SVT", kpmFourCC("AMPG"), kTable);
static_assert(kInfo.module.numParams == AMPEG_SVT::kNumParams, "one row per parameter");

// The first curve carries the oversampling factor: one table per factor.
// Its positive side saturates at -37 dB, the negative side at half of it.
const Clipper* firstShaper(int factor)
{
    static ClipperCache cache;
    const double r = factor;
    // The halves differ in limit but not in the product of limit and drive: the negative side has
    // half the limit and twice the drive, 0.0141 x 16.95 = 0.00706 x 33.9 before the factor.
    return cache.get(r, [r](Clipper& t)
                     { fillTanhCurve(t, 0.01412537544853702, 16.95 * r, 0.00706268772426851, 33.9 * r); });
}

const Clipper* secondShaper()
{
    static ClipperCache cache;
    // This curve does not depend on the oversampling factor, so the constant key 0.0 gives one
    // table for all rates.
    return cache.get(0.0, [](Clipper& t) { fillTanhCurve(t, 0.667, 58.18318318318321, 0.999, 38.75); });
}
} // namespace

AMPEG_SVT::AMPEG_SVT(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo, 4)
{
    addRamp(masterRamp);
    addRamp(driveRamp);
    masterRamp.curve = powerLaw(1.0, 0.0, 1.0f);
    driveRamp.curve = powerLaw(1.0, 0.0, 1.0f);
    initPrograms();
}

void AMPEG_SVT::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kSvtResampler48000 : kSvtResamplerOther);
    clip[0] = firstShaper(oversampling);
    clip[1] = secondShaper();
    masterRamp.reset(0.0, 0.0);
    driveRamp.reset(0.0, 0.0);
    midPosition = 0;

    const double fs = currentRate;
    // eq and post run inside the oversampled section of runBlock() and are built for the raised
    // rate; pre, power and the DC blocker run at the plain rate.
    const double fsUp = fs * oversamplingFactor;
    pre.build(stageTable(AMPEG_SVTpreNum, AMPEG_SVTpreFrq, AMPEG_SVTpreQ, AMPEG_SVTpreGain), fs,
              StageCascade::Start::gliding);
    eq.build(stageTable(AMPEG_SVTeqNum, AMPEG_SVTeqFrq, AMPEG_SVTeqQ), fsUp, StageCascade::Start::gliding);
    post.build(stageTable(AMPEG_SVTpostNum, AMPEG_SVTpostFrq, AMPEG_SVTpostQ, AMPEG_SVTpostGain), fsUp,
               StageCascade::Start::gliding);
    power.build(stageTable(AMPEG_SVTpowerNum, AMPEG_SVTpowerFrq, AMPEG_SVTpowerQ, AMPEG_SVTpowerGain), fs,
                StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);

    // A new rate starts from the switches as they are, without a fade.
    fade.reset(fs, kSvtFadeSeconds);
    activeLow = param(kUltraLow);
    activeHigh = param(kUltraHi);
    // Makes the next block read both switches again, so a change made between design() and that
    // block is applied without a fade.
    firstBlock = true;
}

void AMPEG_SVT::startBlock(int n)
{
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    if (changed(kGain))
        driveRamp.aim(param(kGain));
    // Must come before the mid filter below, which uses midPosition to pick its frequency, q and
    // gain law.
    if (changed(kFreq))
        midPosition = midPositionOf(param(kFreq));
    if (firstBlock)
    {
        activeLow = param(kUltraLow);
        activeHigh = param(kUltraHi);
        firstBlock = false;
    }
    // The second and third stages depend on both bass and treble, so a change to either knob
    // recomputes all three.
    if (changed(kBass) || changed(kTreble))
    {
        const double b = bassCurve.editProcessing(param(kBass));
        const double t = trebleCurve.editProcessing(param(kTreble));
        // The equaliser sees oversampled samples, so its glide must cover that many: a block of 64
        // at factor 7 gives 448. With n alone the glide would end early in the block.
        const int nUp = n * oversampling;
        // The first stage depends on bass alone: b = 0 gives -2.4 dB at 24.7 Hz, and b = 1 gives
        // +17.5 dB at 14.9 Hz.
        eq.glide(0, 10, ((-27.47 * b + 73.029) * b - 55.327) * b + 24.714, (0.4288 * b - 0.8463) * b + 0.6803,
                 (-17.636 * b + 37.552) * b - 2.397, nUp);
        eq.glide(1, 10, (-35.714 * t + 125.71) * t - 59.071 - 2.2798 + 230.0 + ((247.4 * b - 163.65) * b + 38.617) * b,
                 0.9, ((3.3396 * b - 4.8693) * b - 1.2461) * b + 1.7048 + (0.6284 * t - 3.4525) * t, nUp);
        eq.glide(2, 12,
                 ((2812.5 * t - 2397.3) * t + 775.45) * t - 147.67 - 202.82 + 540.0 +
                     b * ((543.85 * b - 884.43) * b + 703.02),
                 1.0, t * ((41.667 * t - 65.179) * t + 45.512) - 3.615, nUp);
    }
    if (changed(kMidRange) || changed(kFreq))
    {
        static constexpr double kFreqs[] = {220.0, 450.0, 800.0, 1600.0, 3000.0};
        static constexpr double kQs[] = {4.0, 4.0, 5.0, 3.0, 3.0};
        const double m = midCurve.editProcessing(param(kMidRange));
        // The 800 Hz position has a wider gain range, -28.1 to +27.5 dB against -22.5 to +21.9 dB
        // for the others. Both laws give -0.3 dB at m = 0.5.
        const double gain = midPosition == 2 ? 55.6 * m - 28.133 : 44.38 * m - 22.523;
        power.glide(1, 10, kFreqs[midPosition], kQs[midPosition], gain, n);
    }
    // The UltraHi shelf weakens as Gain rises: g = 0 gives +26.4 dB at 7120 Hz, and g = 1 gives
    // -0.2 dB at 1093 Hz. It is updated even while UltraHi is off.
    if (driveRamp.target != driveRamp.previous)
    {
        const double g = driveRamp.target;
        pre.glide(2, 12, ((((-50641.0 * g + 165268.0) * g - 211081.0) * g + 133135.0) * g - 42708.0) * g + 7120.0, 1.0,
                  g * ((-39.821 * g + 89.569) * g - 76.402) + 26.433, n);
    }
}

void AMPEG_SVT::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    // Chunk by chunk, stage by stage over the chunk (each stage still sees
    // its samples in order); cascades that do not glide run as one chain of
    // sections. Without a fade the gain is exactly 1.0 and the switches stay.
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        double* x = out + j0;
        double gain[kAmpChunk];
        for (int j = 0; j < m; ++j)
            x[j] = ampInput(in[j0 + j]);
        // Fixed for the whole chunk, since the choice decides whether gain[] is filled here and
        // read at the end.
        const bool steady = !fade.fading() && !switchPending();
        if (steady)
        {
            // Stages 0 and 1 of pre belong to UltraLow and stage 2 to UltraHi. With both on and
            // stage 2 no longer gliding, they can run together in one pass.
            if (activeLow == 1.0f && activeHigh == 1.0f && pre.settled(2, 3))
                pre.runEach(x, m);
            else
            {
                if (activeLow == 1.0f)
                    pre.runEach(x, m, 0, 2);
                // Stage 2 is the only one in pre that glides, so it goes through the process calls
                // while the first two use the run calls.
                if (activeHigh == 1.0f)
                    pre.processEach(x, m, 2, 3);
            }
        }
        else
            for (int j = 0; j < m; ++j)
            {
                bool commit = false;
                // The fade gain is stored and applied only after the last filter, so that the
                // output is silent at the sample where the switches change.
                gain[j] = fade.next(switchPending(), commit);
                // The switches change the chain on the silent sample between the fades.
                if (commit)
                {
                    activeLow = param(kUltraLow);
                    activeHigh = param(kUltraHi);
                }
                if (activeLow == 1.0f)
                    pre.run(x[j], 0, 2);
                if (activeHigh == 1.0f)
                    pre.process(x[j], 2, 3);
            }
        for (int j = 0; j < m; ++j)
            x[j] = x[j] * driveRamp.at(j0 + j);
        oversampleChunks(x, m, R, up, down,
                         [this](double* sub, int count, int)
                         {
                             // Sized for a full chunk at the highest oversampling factor, the most
                             // samples one call can bring.
                             double clipped[kAmpChunk * kMaxOversampling];
                             ampshaper::shapeEach(clip[0], sub, count);
                             eq.processEach(sub, count);
                             // The second curve works on a copy, because the equalised signal in
                             // sub is still needed for the mix below.
                             for (int r = 0; r < count; ++r)
                                 clipped[r] = sub[r];
                             ampshaper::shapeEach(clip[1], clipped, count);
                             post.runEach(clipped, count);
                             // Clean and clipped halves mixed before decimation.
                             for (int r = 0; r < count; ++r)
                                 sub[r] = 0.5 * (clipped[r] + sub[r]);
                         });
        // The first power stage never glides and is run as fixed; the second is the mid filter,
        // which startBlock() may have set gliding.
        CascadeRun(x, m).fixed(power, 0, 1).then(power, 1, 2).then(*dcFilter).run();
        // gain[] is left unset when the chunk is steady, so only the other branch may read it.
        if (steady)
            for (int j = 0; j < m; ++j)
                x[j] = x[j] * masterRamp.at(j0 + j) * kSvtOutput;
        else
            for (int j = 0; j < m; ++j)
                x[j] = gain[j] * x[j] * masterRamp.at(j0 + j) * kSvtOutput;
    }
}

// A failed allocation returns null rather than throwing.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AMPEG_SVT(audioMaster); }
