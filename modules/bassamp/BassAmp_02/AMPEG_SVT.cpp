#include "AMPEG_SVT.h"

namespace
{
int midPositionOf(float value)
{
    const double v = value;
    return v < 0.2 ? 0 : v < 0.4 ? 1 : v < 0.6 ? 2 : v < 0.8 ? 3 : 4;
}

void midDisplay(float value, char* text) { vst_strncpy(text, MID_STR[midPositionOf(value)], kVstMaxParamStrLen); }

constexpr ParamSpec kParams[] = {
    {"", "", 0.0f, nullptr},
    {"UltraLow", "", 0.0f, ampSwitchDisplay},
    {"UltraHi", "", 0.0f, ampSwitchDisplay},
    {"Bass", "", 0.5f, ampKnobDisplay},
    {"MidRange", "", 0.5f, ampKnobDisplay},
    {"Treble", "", 0.5f, ampKnobDisplay},
    {"Master", "", 0.5f, ampKnobDisplay},
    {"Gain", "", 0.5f, ampKnobDisplay},
    {"Freq", "Hz", 0.5f, midDisplay},
};
constexpr AmpParamKind kKinds[] = {AmpParamKind::reserved, AmpParamKind::toggle, AmpParamKind::toggle,
                                   AmpParamKind::knob,     AmpParamKind::knob,   AmpParamKind::knob,
                                   AmpParamKind::knob,     AmpParamKind::knob,   AmpParamKind::selector};
constexpr ModuleInfo kInfo = makeModuleInfo("AMPEG_SVT", kpmFourCC("AMPG"), 1, 1, kParams);
static_assert(kInfo.numParams == AMPEG_SVT::kNumParams, "one row per parameter");

// The first curve carries the oversampling factor: one table per factor.
// Its positive side saturates at -37 dB, the negative side at half of it.
const Clipper* firstShaper(int factor)
{
    static ClipperCache cache;
    const double r = factor;
    return cache.get(r, [r](Clipper& t)
                     { fillTanhCurve(t, 0.01412537544853702, 16.95 * r, 0.00706268772426851, 33.9 * r); });
}

const Clipper* secondShaper()
{
    static ClipperCache cache;
    return cache.get(0.0, [](Clipper& t) { fillTanhCurve(t, 0.667, 58.18318318318321, 0.999, 38.75); });
}
} // namespace

AMPEG_SVT::AMPEG_SVT(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo, kKinds, 4)
{
    addRamp(masterRamp);
    addRamp(driveRamp);
    initPrograms();
}

void AMPEG_SVT::design()
{
    startResamplers(up, down, sampleRateInt == 48000 ? kSvtResampler48000 : kSvtResamplerOther);
    clip[0] = firstShaper(oversampling);
    clip[1] = secondShaper();
    masterRamp.curve = makePowerCurve(1.0, 0.0, 1.0f);
    driveRamp.curve = makePowerCurve(1.0, 0.0, 1.0f);
    masterRamp.reset(0.0, 0.0);
    driveRamp.reset(0.0, 0.0);
    bassCurve = makePowerCurve(1.0, 0.0, 3.0f);
    trebleCurve = makePowerCurve(1.0, 0.0, 3.0f);
    midCurve = makePowerCurve(1.0, 0.0, 1.0f);
    midPosition = 0;

    const double fs = currentRate;
    const double fsUp = fs * oversamplingFactor;
    pre.build(AMPEG_SVTpreNum, AMPEG_SVTpreFrq, AMPEG_SVTpreQ, AMPEG_SVTpreGain, 3, fs);
    eq.build(AMPEG_SVTeqNum, AMPEG_SVTeqFrq, AMPEG_SVTeqQ, nullptr, 3, fsUp);
    post.build(AMPEG_SVTpostNum, AMPEG_SVTpostFrq, AMPEG_SVTpostQ, AMPEG_SVTpostGain, 1, fsUp);
    power.build(AMPEG_SVTpowerNum, AMPEG_SVTpowerFrq, AMPEG_SVTpowerQ, AMPEG_SVTpowerGain, 2, fs);
    dcFilter = makeDcBlocker(fs);

    // A new rate starts from the switches as they are, without a fade.
    fade.reset(fs, kSvtFadeSeconds);
    activeLow = param(kUltraLow);
    activeHigh = param(kUltraHi);
    firstBlock = true;
}

void AMPEG_SVT::startBlock(int n)
{
    const double fs = currentRate;
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    if (changed(kGain))
        driveRamp.aim(param(kGain));
    if (changed(kFreq))
        midPosition = midPositionOf(param(kFreq));
    if (firstBlock)
    {
        activeLow = param(kUltraLow);
        activeHigh = param(kUltraHi);
        firstBlock = false;
    }
    if (changed(kBass) || changed(kTreble))
    {
        const double b = bassCurve->editProcessing(param(kBass));
        const double t = trebleCurve->editProcessing(param(kTreble));
        const double fsUp = fs * oversamplingFactor;
        const int nUp = n * oversampling;
        eq.glideTo(0, 10, ((-27.47 * b + 73.029) * b - 55.327) * b + 24.714, (0.4288 * b - 0.8463) * b + 0.6803,
                   (-17.636 * b + 37.552) * b - 2.397, fsUp, nUp);
        eq.glideTo(1, 10,
                   (-35.714 * t + 125.71) * t - 59.071 - 2.2798 + 230.0 + ((247.4 * b - 163.65) * b + 38.617) * b, 0.9,
                   ((3.3396 * b - 4.8693) * b - 1.2461) * b + 1.7048 + (0.6284 * t - 3.4525) * t, fsUp, nUp);
        eq.glideTo(2, 12,
                   ((2812.5 * t - 2397.3) * t + 775.45) * t - 147.67 - 202.82 + 540.0 +
                       b * ((543.85 * b - 884.43) * b + 703.02),
                   1.0, t * ((41.667 * t - 65.179) * t + 45.512) - 3.615, fsUp, nUp);
    }
    if (changed(kMidRange) || changed(kFreq))
    {
        static constexpr double kFreqs[] = {220.0, 450.0, 800.0, 1600.0, 3000.0};
        static constexpr double kQs[] = {4.0, 4.0, 5.0, 3.0, 3.0};
        const double m = midCurve->editProcessing(param(kMidRange));
        const double gain = midPosition == 2 ? 55.6 * m - 28.133 : 44.38 * m - 22.523;
        power.glideTo(1, 10, kFreqs[midPosition], kQs[midPosition], gain, fs, n);
    }
    if (driveRamp.target != driveRamp.previous)
    {
        const double g = driveRamp.target;
        pre.glideTo(2, 12, ((((-50641.0 * g + 165268.0) * g - 211081.0) * g + 133135.0) * g - 42708.0) * g + 7120.0,
                    1.0, g * ((-39.821 * g + 89.569) * g - 76.402) + 26.433, fs, n);
    }
}

void AMPEG_SVT::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    double sub[kMaxOversampling], clipped[kMaxOversampling];
    for (int j = 0; j < n; ++j)
    {
        bool commit = false;
        const double gain = fade.next(switchPending(), commit);
        // The switches change the chain on the silent sample between the fades.
        if (commit)
        {
            activeLow = param(kUltraLow);
            activeHigh = param(kUltraHi);
        }
        double x = ampInput(in[j]);
        if (activeLow == 1.0f)
            pre.run(x, 0, 2);
        if (activeHigh == 1.0f)
            pre.glide(x, 2, 3);
        upsample(x * driveRamp.at(j), R, up, sub);
        ampshaper::shapeEach(clip[0], sub, R);
        eq.glideEach(sub, R);
        for (int r = 0; r < R; ++r)
            clipped[r] = sub[r];
        ampshaper::shapeEach(clip[1], clipped, R);
        post.runEach(clipped, R);
        // Clean and clipped halves mixed before decimation.
        for (int r = 0; r < R; ++r)
            sub[r] = 0.5 * (clipped[r] + sub[r]);
        x = downsample(sub, R, down);
        power.run(x, 0, 1);
        power.glide(x, 1, 2);
        dcFilter->iirProcessing(&x);
        out[j] = gain * x * masterRamp.at(j) * kSvtOutput;
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) AMPEG_SVT(audioMaster); }
