#include "JCM800.h"

namespace tables = voicing::JCM800;

namespace
{
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"PRESENCE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MIDDLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"MASTER", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"PRE-AMP", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW JCM800", kpmFourCC("MJCM"), kTable);
static_assert(kInfo.module.numParams == JCM800::kNumParams, "one row per parameter");

void fillShaper(Clipper& t, int index)
{
    const tables::ShaperConstants& k = tables::clip[index];
    ampshaper::fillTanhPair(t, k.sPlus, k.cPlus, k.sMinus, k.cMinus);
}

// The curves do not depend on the rate: one table each for the process.
const Clipper* shaperTable(int index)
{
    static ClipperCache caches[3];
    return caches[index].get(0.0, [index](Clipper& t) { fillShaper(t, index); });
}
} // namespace

JCM800::JCM800(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(masterRamp);
    addRamp(driveRamp);
    masterRamp.curve = powerLaw(1.0, 0.0, 2.0f);
    initPrograms();
}

void JCM800::design()
{
    const bool at48 = sampleRateInt == 48000;
    startResamplers(up, down, at48 ? kAmpResampler48000 : kAmpResamplerOther);
    crossoverCoefficient = at48 ? tables::crossover48000 : tables::crossoverOther;
    for (int i = 0; i < 3; ++i)
        clip[i] = shaperTable(i);
    crossoverLow = crossoverHigh = 0.0;
    driveRamp.curve = powerLaw(oversamplingFactor * tables::driveScale, 0.0, 3.0f);
    masterRamp.reset(1.0, 0.0);
    driveRamp.reset(1.0, 0.0);

    const double fs = currentRate;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fs,
               StageCascade::Start::gliding);
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs, StageCascade::Start::gliding);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain),
                fs * oversamplingFactor, StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

void JCM800::designToneStack(int n)
{
    const double b = bassAmount.editProcessing(param(kBass));
    const double m = middleAmount.editProcessing(param(kMiddle));
    const double t = trebleAmount.editProcessing(param(kTreble));
    const double p = presenceAmount.editProcessing(param(kPresence));
    const double f2 =
        ((711.9 * m - 592.86) * m - 219.55) * m + 1596.2124999999999 + ((-2761.9 * t + 5567.7) * t - 3685.8) * t;
    const double g2 =
        ((-19.048 * t + 38.47) * t - 25.922) * t - 0.0236 + 5.7481 - 11.5 + ((7e-12 * m - 10.0) * m + 17.0) * m;
    const double f3 = ((1904.8 * t - 3737.0) * t + 2232.2) * t + 802.1;
    const double g3 =
        ((14.286 * t - 32.427) * t + 31.141) * t - 8.9737 - 0.2758 - 2.0 + ((7.1429 * m - 10.714) * m + 7.5714) * m;
    eq.glide(0, 11, 200.0, 1.0, bassShelfGain.editProcessing(param(kBass)), n);
    eq.glide(1, 10, f2, middleQ.editProcessing(param(kMiddle)), g2, n);
    eq.glide(2, 12, f3, 1.0, g3, n);
    eq.glide(3, 1, bassHighPass.editProcessing(param(kBass)), 1.0, 0.0, n);
    eq.glide(4, 10, 120.0, 0.8, 12.0 * b - 6.0, n);
    eq.glide(5, 10, 6000.0, 0.8, 10.0 * p, n);
}

void JCM800::startBlock(int n)
{
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    if (changed(kPreAmp))
        driveRamp.aim(param(kPreAmp));
    if (changed(kBass) || changed(kMiddle) || changed(kTreble) || changed(kPresence))
        designToneStack(n);
}

// Power stage between the first two shapers; the third shapes only the high
// band of the crossover, the low band (gain 2 at 0 Hz) is added back.
void JCM800::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    const __m128d k = _mm_set1_pd(crossoverCoefficient);
    // The base-rate filters run over the whole block in the output buffer
    // (each still sees its samples in order); only the oversampled section
    // goes sample by sample.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    CascadeRun(out, n).fixed(pre).fixed(post).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * driveRamp.at(j);
    double high[kAmpChunk * kMaxOversampling], lowBefore[kAmpChunk * kMaxOversampling];
    oversampleChunks(out, n, R, up, down,
                     [&](double* sub, int count, int)
                     {
                         ampshaper::shapeEach(clip[0], sub, count);
                         power.runEach(sub, count);
                         ampshaper::shapeEach(clip[1], sub, count);
                         // The crossover's recursion first, then the high band's shaper over
                         // the run (two at a time), then the sum in the same order as one pass.
                         // Both recursions in one packed register.
                         __m128d state = _mm_set_pd(crossoverHigh, crossoverLow);
#pragma GCC unroll 2
                         for (int r = 0; r < count; ++r)
                         {
                             const __m128d next = ampshaper::crossoverStep(state, sub[r], k);
                             _mm_storel_pd(lowBefore + r, state);
                             _mm_storeh_pd(high + r, _mm_add_pd(ampshaper::crossoverNegatedBand(state), next));
                             _mm_storel_pd(sub + r, next);
                             state = next;
                         }
                         _mm_storel_pd(&crossoverLow, state);
                         _mm_storeh_pd(&crossoverHigh, state);
                         ampshaper::shapeEach(clip[2], high, count);
                         for (int r = 0; r < count; ++r)
                             sub[r] = high[r] + lowBefore[r] + sub[r];
                     });
    // The tone stack, the output filter and the DC blocker as one chain while
    // the tone stack does not glide.
    CascadeRun(out, n).then(eq, 0, 6).fixed(eq, 6, 7).fixed(revise).then(*dcFilter).run();
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * masterRamp.at(j);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) JCM800(audioMaster); }
