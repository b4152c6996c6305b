/*
 * Distorts one channel in blocks, with DIST steering nearly the whole path. When DIST changes,
 * applyDist sets the input gain, clip drive and make-up targets and starts the glides of the two
 * power filters; OUTPUT only sets the final level. render then works in chunks: input gain,
 * filters, oversampled limiter and table lookup, output filters and mix. prepare has to run first,
 * since it builds the filters and sets the clip pointer that render reads through.
 */
#include "MXR_Distortion.h"

#include <cmath>

namespace tables = voicing::MXR_Distortion;

namespace
{
// The order has to match enum Param in the header, whose indices render uses to read values.
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"OUTPUT", "", StompKind::Knob, 0.5f},
    {"DIST", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("MXR_Distortion", kpmFourCC("MJCM"), kTable);

// tanh(400 x) on -1..+1; the guard is the curve at +1.
double curve(int i)
{
    // The quotient equals tanh(0.02 * i) with x = i / 20000, so i = 50 is x = 0.0025 and gives
    // tanh(1) = 0.762.
    const double e = std::exp(-0.04 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

MXR_Distortion::MXR_Distortion(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void MXR_Distortion::prepare(double fs)
{
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    makeUp.reset(1.0, 0.0);
    clipDrive.reset(46.0, 0.0);
    level.reset(1.0, 0.0);
    inputGain.reset(0.0, 0.0);
    lastOutput.reset();
    lastDist.reset();
    clip = clipTableOf<curve>(4.0);
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), fs);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs);
}

void MXR_Distortion::applyDist(int n)
{
    // g is the knob after its own squared law, and everything below is computed from g instead of
    // the knob. At DIST 0.5, g = 0.01 + 0.99 * 0.25 = 0.2575, which gives a make-up of about 0.681
    // and a clip drive of about 0.834.
    const float g = driveCurve.editProcessing(values[kDist]);
    const double gd = g;
    makeUp.target = ((-0.5767 * gd + 1.3974) * gd - 1.1068) * gd + 0.8828;
    clipDrive.target = (3.6313 * gd + 0.7332) * 0.5;
    power.glide(0, 12, 18000.0, 1.0, shelfGainCurve.editProcessing(g), n);
    // The law is fed 1 - g, so the corner rises with DIST. Its power of 20 makes it rise early:
    // about 146 Hz at DIST 0, 748 Hz at 0.5 and 750 Hz at 1.
    power.glide(1, 1, highPassCurve.editProcessing(1.0f - g), 1.0, 0.0, n);
    inputGain.target = inputGainCurve.editProcessing(g);
}

void MXR_Distortion::render(double** in, double** out, int n)
{
    const float output = values[kOutput];
    const float dist = values[kDist];
    if (lastOutput.changed(output))
        level.target = outputCurve.editProcessing(output);
    // Has to come before the ramps begin and before settled is read, so that a glide started here
    // sends this block through the gliding branch.
    if (lastDist.changed(dist))
        applyDist(n);
    for (BlockRamp* r : {&level, &makeUp, &clipDrive, &inputGain})
        r->begin(n);
    // The filters run over chunks of the block (each still sees its samples
    // in order). The input pair and the DIST stages run as one chain of
    // sections while DIST does not glide; the clipper runs over the chunk's
    // sub-samples at once, on each sample's drive and make-up worked out
    // beforehand.
    const bool settled = power.settled(0, power.size());
    SectionChain inputChain;
    if (settled)
    {
        // pre goes in ahead of power, the same order as in the other branch.
        pre.addTo(inputChain, 0, pre.size());
        power.addTo(inputChain, 0, power.size());
    }
    constexpr int f = decltype(oversampler)::kFactor;
    double wet[kStompChunk];
    double drive[kStompChunk];
    double gain[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        for (int j = 0; j < count; ++j)
            wet[j] = inputGain.at(i0 + j) * in[0][i0 + j];
        if (settled)
            inputChain.run(wet, count);
        else
        {
            pre.processEach(wet, count);
            power.processEach(wet, count);
        }
        // One entry per input sample, shared by its four sub-samples. The lambda below reads both
        // arrays from their start, so it has to receive the whole chunk in one call; split calls
        // would apply the first samples' values again.
        for (int j = 0; j < count; ++j)
        {
            drive[j] = clipDrive.at(i0 + j);
            gain[j] = makeUp.at(i0 + j);
        }
        // The lookup's own clamp to -1 .. +1 is the limit after the drive.
        oversampler.processEach(wet, count,
                                [this, &drive, &gain](double* sub, int runLength)
                                {
                                    limitScaleGroups<f>(sub, runLength / f, -0.001, 0.00125, drive);
                                    Clipper::lookupEach(clip->data(), sub, runLength);
                                    scaleGroups<f>(sub, runLength / f, gain);
                                });
        revise.processEach(wet, count);
        mixChunk(out[0] + i0, wet, level, 1.0, in[0] + i0, i0, count);
    }
    for (BlockRamp* r : {&level, &makeUp, &clipDrive, &inputGain})
        r->end();
    // Stored after the block is done, from the copies read at its start, so a knob moved in the
    // meantime still counts as changed next time.
    lastOutput.store(output);
    lastDist.store(dist);
}

// With std::nothrow a failed allocation returns null to the caller instead of throwing.
AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    return new (std::nothrow) MXR_Distortion(audioMaster);
}
