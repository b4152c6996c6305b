/*
 * Runs the signal through a pre-filter and a BRILL-controlled drive, then through two waveshapers
 * with a tone stack between them at the oversampled rate, and last through the output filters at
 * the base rate. design() prepares everything that depends on the sample rate, and startBlock()
 * turns knob changes into ramp targets and filter glides before runBlock() uses them. The
 * waveshaper tables are kept in static caches and shared between instances, which hold plain
 * pointers to them.
 */
#include "VOX_AC30TBX.h"

namespace tables = voicing::VOX_AC30TBX;

namespace
{
// A row's position is its parameter number, so the rows must stay in the order of the Param enum.
// Row 0 only holds the reserved place.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},          {"BRILL", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"TREBLE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay}, {"BASS", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"CUT", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW VOX_AC30TBX", kpmFourCC("MJCM"), kTable);
static_assert(kInfo.module.numParams == VOX_AC30TBX::kNumParams, "one row per parameter");

using ampshaper::th;

// Each step takes the result of the one before. The last step of both tables has weight 1.0, so
// the magnitude never exceeds 1 however large x gets.
double nested(const double (&steps)[3][2], double x)
{
    for (const auto& s : steps)
        x = s[0] * th(s[1] * x);
    return x;
}

// clip[0]: the factor R raises both slopes.
void fillFirst(Clipper& t, double r)
{
    // At a factor of 7 the slopes are 21.42 * 3.5 = 74.97 and about 91.65.
    const double plus = tables::clip0Plus * 0.5 * r;
    const double minus = tables::clip0Minus * 0.5 * r;
    // The index is a magnitude on both sides, with 20000 steps to an input of 1.0. The negative
    // side therefore carries its minus sign in the result, not in the argument.
    ampshaper::fillSides(
        t, [plus](double i) { return th(plus * (i / 20000.0)); },
        [minus](double i) { return -tables::clip0NegativeScale * th(minus * (i / 20000.0)); });
}

void fillSecond(Clipper& t)
{
    ampshaper::fillSides(
        t, [](double i) { return nested(tables::clip1Plus, i / 20000.0); },
        [](double i) { return -nested(tables::clip1Minus, i / 20000.0); });
}

// clip[0] is built per oversampling factor, clip[1] once.
const Clipper* shaperTable(int index, int factor)
{
    // Being static, the caches outlive the single amp, and a second instance at the same factor
    // reuses the tables. The second curve does not depend on the factor, so the constant key 0.0
    // gives it a single table.
    static ClipperCache caches[2];
    const double r = factor;
    if (index == 0)
        return caches[0].get(r, [r](Clipper& t) { fillFirst(t, r); });
    return caches[1].get(0.0, fillSecond);
}
} // namespace

VOX_AC30TBX::VOX_AC30TBX(audioMasterCallback audioMaster)
    : K_AmpFrame(audioMaster, kInfo)
{
    addRamp(driveRamp);
    // The drive is 0.5 * BRILL squared: 0.125 at the default 0.5, 0.5 at full and exactly 0 at
    // zero, which mutes the amp.
    driveRamp.curve = powerLaw(0.5, 0.0, 2.0f);
    initPrograms();
}

void VOX_AC30TBX::design()
{
    const bool at48 = sampleRateInt == 48000;
    startResamplers(up, down, at48 ? kAmpResampler48000 : kAmpResamplerOther);
    clip[0] = shaperTable(0, oversampling);
    clip[1] = shaperTable(1, oversampling);
    driveRamp.reset(1.0, 0.0);

    const double fs = currentRate;
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs,
              StageCascade::Start::gliding);
    post.build(stageTable(tables::postNum, tables::postFreq, tables::postQ, tables::postGain), fs,
               StageCascade::Start::gliding);
    // The tone stack runs between the shapers, so its coefficients must be computed for the
    // oversampled rate; at the base rate its frequencies would land too high by the factor. No
    // gains are passed because designToneStack() supplies them.
    eq.build(stageTable(tables::eqNum, tables::eqFreq, tables::eqQ), fs * oversamplingFactor,
             StageCascade::Start::gliding);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs,
                 StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);
}

// Designs the three adjustable stages from polynomials in the knob values. Stage 1 depends on
// TREBLE and BASS together, so a change of either needs both values.
void VOX_AC30TBX::designToneStack(int n)
{
    const double t = trebleCurve.editProcessing(param(kTreble));
    const double b = bassCurve.editProcessing(param(kBass));
    // The stack sees R sub-samples for each base sample, so a glide over a block of 64 at a factor
    // of 7 lasts 448 steps. Passing n would finish it in the first seventh of the block.
    const int nOver = n * oversampling;
    // TREBLE at 0.5 gives about 1822 Hz and 0.6 dB.
    eq.glide(0, 12, ((6190.5 * t + 4834.4) * t - 1724.9) * t + 702.1, 1.0,
             ((27.381 * t - 46.242) * t + 48.361) * t - 15.443, nOver);
    const double f1 = ((-1190.5 * t + 2360.6) * t - 1720.1) * t + 998.03;
    const double q1 =
        ((11.905 * b - 14.558) * b + 5.153) * b + 0.19707499999999994 + ((-1.4286 * t + 2.3628) * t - 0.2342) * t;
    const double g1 = (((-45.238 * t + 99.206) * t - 70.468) * t - 0.0092 + 16.09645 - 9.9606) +
                      ((-69.048 * b + 92.074) * b - 40.027) * b;
    eq.glide(1, 10, f1, q1, g1, nOver);
    eq.glide(2, 11, ((-1904.8 * b + 2857.1) * b - 352.38) * b + 100.0, 1.0,
             ((71.19 * b - 144.32) * b + 92.326) * b - 17.949, nOver);
    interStageGain = tables::interStageGain;
}

void VOX_AC30TBX::designCut(int n)
{
    // These stages run after the decimation, so their glides last n base-rate samples. From CUT 0
    // to 1, stage 1 moves from about 18 Hz and 0.94 dB to about 127 Hz and -10 dB.
    const double u = cutCurve.editProcessing(param(kCut));
    post.glide(0, 3, ((-16.751 * u + 20.9) * u - 16.858) * u + 17.548, 1.0, 0.0, n);
    post.glide(1, 12, ((810.3 * u - 1116.0) * u + 414.47) * u + 18.148, 1.0,
               ((-47.883 * u + 59.713) * u - 22.776) * u + 0.9361, n);
}

void VOX_AC30TBX::startBlock(int n)
{
    if (changed(kBrill))
        driveRamp.aim(param(kBrill));
    // One call serves both knobs, so turning them for the same block starts one glide to the final
    // setting.
    if (changed(kTreble) || changed(kBass))
        designToneStack(n);
    if (changed(kCut))
        designCut(n);
}

void VOX_AC30TBX::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    const double between = -interStageGain; // the first shaper's output is inverted
    // The base-rate filters run over the whole block in the output buffer
    // (each still sees its samples in order); only the oversampled section
    // goes sample by sample.
    for (int j = 0; j < n; ++j)
        out[j] = ampInput(in[j]);
    pre.runEach(out, n);
    // The drive is applied per base-rate sample ahead of the first shaper, so it sets how far the
    // signal is pushed into the curve and not just its loudness.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * driveRamp.at(j);
    oversampleChunks(out, n, R, up, down,
                     [&](double* sub, int count, int)
                     {
                         ampshaper::shapeEach(clip[0], sub, count);
                         for (int r = 0; r < count; ++r)
                             sub[r] *= between;
                         // Stages 0 to 2 may be gliding; stage 3, the 20 Hz high-pass, is never
                         // redesigned and can run as fixed. It removes the offset that the uneven
                         // sides of the first shaper create before the second shaper would amplify
                         // it.
                         CascadeRun(sub, count).then(eq, 0, 3).fixed(eq, 3, 4).run();
                         ampshaper::shapeEach(clip[1], sub, count);
                     });
    // The filters after the power stage and the DC blocker.
    CascadeRun(out, n).then(post).fixed(revise).then(*dcFilter).run();
    // The constant is -12 dB, applied after the last nonlinear step, so it changes the level but
    // not the distortion.
    for (int j = 0; j < n; ++j)
        out[j] = out[j] * tables::outputGain;
}

// If memory for the object runs out, the caller gets a null pointer instead of an exception.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) VOX_AC30TBX(audioMaster); }
