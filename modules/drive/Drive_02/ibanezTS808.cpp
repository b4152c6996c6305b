/*
 * Turns one channel of input into overdrive, block by block. prepare builds the filters, picks the
 * resampler set and fetches the clipper table, and has to run before render, which reads through
 * clip. render turns changed knobs into ramp targets and filter glides, then takes the block in
 * chunks through input filters, drive gain, oversampled table lookup, output filters and the final
 * mix. Ramps are indexed by the position in the block, so they run on smoothly across chunk
 * borders.
 */
#include "ibanezTS808.h"

#include <cmath>

namespace tables = voicing::ibanezTS808;

namespace
{
// The order has to match enum Param in the header, because render reads values by those indices.
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"DRIVE", "", StompKind::Knob, 0.5f},
    {"TONE", "", StompKind::Knob, 0.5f},
    {"LEVEL", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("ibanezTS808", kpmFourCC("MJCM"), kTable);

// tanh(50 x) on -1..+1.
double curve(int i)
{
    // The quotient equals tanh(0.0025 * i), so i stands for x = i / 20000: i = 200 is x = 0.01 and
    // gives tanh(0.5) = 0.462.
    const double e = std::exp(-0.005 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

ibanezTS808::ibanezTS808(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void ibanezTS808::prepare(double fs)
{
    drive.reset(1.0, 0.0);
    level.reset(0.0, 0.0);
    oversampler.setCoefficients(resamplerFor(getIntegerRate(), tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    clip = clipTableOf<curve>(4.0);
    // The knob memories are reset along with the filters: power.build below puts the TONE stages
    // back to their table values, and render moves them to the knob's position only when it sees
    // TONE as changed.
    lastDrive.reset();
    lastTone.reset();
    lastLevel.reset();
    pre.build(stageTable(tables::preNum, tables::preFreq, tables::preQ, tables::preGain), fs);
    revise.build(stageTable(tables::reviseNum, tables::reviseFreq, tables::reviseQ, tables::reviseGain), fs);
    power.build(stageTable(tables::powerNum, tables::powerFreq, tables::powerQ, tables::powerGain), fs);
    // The input voicing sits at its mid setting.
    pre.redesign(2, 11, inputShelfFreq.editProcessing(0.5f), 1.0, inputShelfGain.editProcessing(0.5f));
    // Has to follow pre.build, whose table holds -7.5 for this stage; the law gives 6.8456 * 0.25
    // - 18.171 * 0.5 = -7.37 instead.
    pre.redesign(3, 12, 20000.0, 1.0, inputTopGain.editProcessing(0.5f));
}

void ibanezTS808::render(double** in, double** out, int n)
{
    const float driveValue = values[kDrive];
    const float tone = values[kTone];
    const float levelValue = values[kLevel];
    if (lastDrive.changed(driveValue))
        drive.target = driveCurve.editProcessing(driveValue);
    if (lastLevel.changed(levelValue))
        level.target = levelCurve.editProcessing(levelValue);
    level.begin(n);
    drive.begin(n);
    if (lastTone.changed(tone))
    {
        power.glide(0, 12, toneShelfFreq.editProcessing(tone), 1.0, toneShelfGain.editProcessing(tone), n);
        power.glide(1, 1, toneLowCut.editProcessing(tone), 1.0, 0.0, n);
    }
    // The filters run over chunks of the block (each still sees its samples
    // in order); only the oversampled clipper goes sample by sample.
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int m = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + m, wet);
        pre.processEach(wet, m);
        // The DRIVE law runs from 0.01 to 1, so the gain runs from 1.08 to 9; at DRIVE 0.5 the law
        // gives 0.505 and the gain is 5.04.
        for (int k = 0; k < m; ++k)
            wet[k] = wet[k] * (1.0 + 8.0 * drive.at(i0 + k));
        // The lookup clamps to -1 .. +1 itself.
        oversampler.processEach(wet, m,
                                [this](double* sub, int count) { Clipper::lookupEach(clip->data(), sub, count); });
        // The low-pass after the clipper never glides.
        CascadeRun(wet, m).fixed(revise).then(power).run();
        mixChunk(out[0] + i0, wet, level, 1.0, in[0] + i0, i0, m);
    }
    level.end();
    drive.end();
    lastDrive.store(driveValue);
    lastTone.store(tone);
    lastLevel.store(levelValue);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ibanezTS808(audioMaster); }
