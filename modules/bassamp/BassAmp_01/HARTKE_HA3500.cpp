/*
 * Models a bass head for one block at a time. Input splits into an oversampled tanh path and a
 * solid path, whose mix feeds a delayed compressor, then the power stage, tone shelves, graphic
 * bands, DC blocker and master gain. design() must run first, because it fills the delay ring, the
 * filters and the curve pointer that runBlock() uses. startBlock() then turns changed knobs into
 * ramp targets and filter glides, which runBlock() consumes sample by sample. The applied IN/OUT
 * value changes only through a fade, apart from a new design and the first block.
 */
#include "HARTKE_HA3500.h"

#include <algorithm>

namespace
{
void compDisplay(float value, char* text)
{
    if (value <= 0.0f)
        vst_strncpy(text, "OFF", kVstMaxParamStrLen);
    else if (value >= 1.0f)
        vst_strncpy(text, "Inf", kVstMaxParamStrLen);
    else
        ampKnobDisplay(value, text);
}

void inOutDisplay(float value, char* text) { vst_strncpy(text, value == 1.0f ? "IN" : "OUT", kVstMaxParamStrLen); }

// Row order must match the Param enum, since the assertion below checks only the number of rows.
// The band rows show 30 and -15, the same law as kHartkeBandScale and kHartkeBandOffset, so knob
// 0.5 reads 0 dB.
constexpr AmpParam kParams[] = {
    {"", "", AmpParamKind::reserved, 0.0f, nullptr},
    {"TUBE", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"SOLID", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"COMP", "", AmpParamKind::knob, 0.5f, compDisplay},
    {"LOWPASS", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<36, -18>},
    {"HIGHPASS", "", AmpParamKind::knob, 0.5f, ampLinearDisplay<36, -18>},
    {"MASTER", "", AmpParamKind::knob, 0.5f, ampKnobDisplay},
    {"IN/OUT", "", AmpParamKind::toggle, 1.0f, inOutDisplay},
    {"30 Hz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"64 Hz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"125 Hz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"250 Hz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"500 Hz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"1 kHz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"2 kHz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"3 kHz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"5 kHz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
    {"8 kHz", "dB", AmpParamKind::knob, 0.5f, ampLinearDisplay<30, -15>},
};
constexpr AmpParamTable kTable(kParams);
constexpr AmpInfo kInfo = makeAmpInfo("NEW HARTKE_HA3500", kpmFourCC("HTKY"), kTable);
static_assert(kInfo.module.numParams == HARTKE_HA3500::kNumParams, "one row per parameter");

// The curve carries the oversampling factor: one table per factor.
const Clipper* shaper(int factor)
{
    // The static cache outlives the amps that keep the returned pointer, so no instance owns or
    // frees its table.
    static ClipperCache cache;
    const double r = factor;
    return cache.get(r, [r](Clipper& t) { fillTanhCurve(t, 1.0, 10.0 * r, 1.0, 10.0 * r); });
}

// The shelf gain law both tone controls share, in dB.
double shelfGain(double v) { return v * ((((811.7 * v - 2026.8) * v + 1920.7) * v - 856.16) * v + 188.96) - 19.242; }
} // namespace

HARTKE_HA3500::HARTKE_HA3500(audioMasterCallback audioMaster)
    : K_BassAmpFrame(audioMaster, kInfo)
{
    addRamp(tubeRamp);
    addRamp(solidRamp);
    addRamp(compRamp);
    addRamp(masterRamp);
    // The arguments are scale, offset and exponent. At knob 0.5 the tube gain is 0.25, the
    // compressor depth 2 x 0.125 = 0.25 and the master 8.9125 x 0.25 = 2.23, about +7 dB.
    tubeRamp.curve = powerLaw(0.5, 0.0, 1.0f);
    solidRamp.curve = powerLaw(0.9, 0.0, 1.0f);
    compRamp.curve = powerLaw(2.0, 0.0, 3.0f);
    masterRamp.curve = powerLaw(kHartkeMaster, 0.0, 2.0f);
    initPrograms();
}

void HARTKE_HA3500::design()
{
    const double fs = currentRate;
    startResamplers(up, down, sampleRateInt == 48000 ? kHartkeResampler48000 : kHartkeResamplerOther);
    clip = shaper(oversampling);

    envelope = 0.0;
    // Scaling the exponent by the rate keeps the decay per second the same: at 88.2 kHz each
    // sample decays by the square root of 0.99999.
    release = std::pow(0.99999, 44100.0 / fs);
    // 44100 x 0.005 = 220.5 is cut to 220 samples. The minimum of 1 keeps delay[0] valid in
    // runBlock(), and the zeros mean no gain reduction until the ring has gone round once.
    ring.assign(static_cast<size_t>(std::max(1, static_cast<int>(fs * kHartkeCompressorDelay))), 0.0);
    ringPosition = 0;

    masterRamp.reset(1.0, 0.0);
    compRamp.reset(1.0, 0.0);
    tubeRamp.reset(0.25, 0.0);
    solidRamp.reset(0.25, 0.0);

    pre.build(stageTable(HARTKE_HA3500preNum, HARTKE_HA3500preFrq, HARTKE_HA3500preQ, HARTKE_HA3500preGain), fs,
              StageCascade::Start::gliding);
    post.build(stageTable(HARTKE_HA3500postNum, HARTKE_HA3500postFrq, HARTKE_HA3500postQ, HARTKE_HA3500postGain), fs,
               StageCascade::Start::gliding);
    eq.build(stageTable(HARTKE_HA3500eqNum, HARTKE_HA3500eqFrq, HARTKE_HA3500eqQ, HARTKE_HA3500eqGain), fs,
             StageCascade::Start::gliding);
    power.build(stageTable(HARTKE_HA3500powerNum, HARTKE_HA3500powerFrq, HARTKE_HA3500powerQ, HARTKE_HA3500powerGain),
                fs, StageCascade::Start::gliding);
    filterPrm_tag smoothing = stageRequest(13, 1000.0, 1.0, 0.0, fs);
    smoother.emplace(&smoothing);
    std::fill(std::begin(bandGain), std::end(bandGain), 0.0);
    // No band knob can give -50 dB (they span -15 to +15), so the next startBlock() sees every
    // band as changed and glides it, even one at 0 dB.
    std::fill(std::begin(previousBandGain), std::end(previousBandGain), -50.0);
    bands.build(stageTable(HARTKE_HA3500bandNum, HARTKE_HA3500bandFrq, HARTKE_HA3500bandQ, HARTKE_HA3500bandGain), fs,
                StageCascade::Start::gliding);
    dcFilter = makeDcBlocker(fs);

    // A new rate ends any fade: the chain follows IN/OUT as it is.
    fade.reset(fs, kHartkeFadeSeconds);
    appliedInOut = param(kInOut);
}

// Runs before runBlock() on the same n samples: ramps get new targets here, and filter glides are
// spread over the block.
void HARTKE_HA3500::startBlock(int n)
{
    if (changed(kTube))
        tubeRamp.aim(param(kTube));
    if (changed(kSolid))
        solidRamp.aim(param(kSolid));
    if (changed(kComp))
        compRamp.aim(param(kComp));
    if (changed(kMaster))
        masterRamp.aim(param(kMaster));
    // A band is taken from its knob only when that knob changes, so a value written by setGain()
    // stays until the knob next moves.
    for (int i = 0; i < kHartkeBands; ++i)
        if (changed(kBand1 + i))
            bandGain[i] = param(kBand1 + i) * kHartkeBandScale - kHartkeBandOffset;
    if (changed(kLowPass))
    {
        // Frequency and gain both follow the curved value v: v = 0 gives -19.2 dB at 41.5 Hz, v =
        // 0.5 almost 0 dB at 181 Hz, and v = 1 +19.2 dB at 41.5 Hz.
        const double v = lowCurve.editProcessing(param(kLowPass));
        eq.glide(0, 11, (((-1602.6 * v + 3205.1) * v - 2561.5) * v + 958.92) * v + 41.538, 1.0, shelfGain(v), n);
    }
    if (changed(kHighPass))
    {
        // The eighth power keeps the corner near 95 Hz over the middle of the knob: h = 0.75 gives
        // only about 100 Hz, while h = 1 gives 1450 Hz.
        const double h = highCurve.editProcessing(param(kHighPass));
        eq.glide(1, 12, highFreqCurve.editProcessing(static_cast<float>(h)), 1.0, shelfGain(h), n);
    }
    // Comparing gains rather than knobs also catches setGain(). Each glide uses a q of M_SQRT2, so
    // the table's q values hold only until a band first glides.
    for (int i = 0; i < kHartkeBands; ++i)
        if (bandGain[i] != previousBandGain[i])
        {
            bands.glide(i, 10, HARTKE_HA3500bandFrq[i], M_SQRT2, bandGain[i], n);
            previousBandGain[i] = bandGain[i];
        }
    // The first block after construction follows IN/OUT without a fade.
    if (firstBlock)
    {
        appliedInOut = param(kInOut);
        firstBlock = false;
    }
}

// The buffers may be the same: each chunk of input is copied to the tube and solid arrays before
// that part of out is written.
void HARTKE_HA3500::runBlock(const double* in, double* out, int n)
{
    const int R = oversampling;
    const int ringLength = static_cast<int>(ring.size());
    double* delay = ring.data();
    // Chunk by chunk, stage by stage over the chunk (each stage still sees
    // its samples in order). The fade acts only after the compressor: up to
    // there the stages run over the chunk whether it fades or not.
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        double* x = out + j0;
        double tube[kAmpChunk], solid[kAmpChunk], control[kAmpChunk];
        for (int j = 0; j < m; ++j)
            tube[j] = solid[j] = ampInput(in[j0 + j]);
        oversampleChunks(tube, m, R, up, down,
                         [this](double* sub, int count, int) { ampshaper::shapeEach(clip, sub, count); });
        pre.runEach(tube, m);
        post.runEach(solid, m);
        double env = envelope;
        for (int j = 0; j < m; ++j)
        {
            const double v = tubeRamp.at(j0 + j) * tube[j] + solidRamp.at(j0 + j) * solid[j];
            x[j] = v;
            // Only the positive half drives the envelope. It jumps up at once to a higher sample
            // and otherwise decays by the release factor.
            const double e = v > 0.0 ? v : 0.0;
            env = e < env ? release * env : e;
            // The control is capped at 1, reached once the envelope passes about 0.286; an
            // envelope of 0.2 gives 0.7.
            control[j] = std::min(3.5 * env, 1.0);
        }
        envelope = env;
        smoother->runBlock(control, m);
        int position = ringPosition;
        for (int j = 0; j < m; ++j)
        {
            // Reading the slot before overwriting it gives a delay of exactly one ring length, 220
            // samples at 44.1 kHz. Writing first would return the current control and remove the
            // delay.
            const double delayed = delay[position];
            delay[position] = control[j];
            if (++position == ringLength)
                position = 0;
            // The gain is an exponential of control times depth: full control with COMP at 0.5
            // gives exp(-1) = 0.37, about -8.7 dB. With COMP at 0 the factor is exactly 1.
            x[j] *= std::exp(-4.0 * delayed * compRamp.at(j0 + j));
        }
        ringPosition = position;
        if (!fade.fading() && param(kInOut) == appliedInOut)
        {
            // No fade: the gain is exactly 1.0 and the equaliser stays in or out.
            CascadeRun filters(x, m);
            filters.fixed(power).then(eq);
            if (equaliserIn())
                filters.then(bands);
            filters.then(*dcFilter).run();
            for (int j = 0; j < m; ++j)
                x[j] = masterRamp.at(j0 + j) * x[j];
            continue;
        }
        // The switch can land on any sample of the chunk, so the rest of the chain runs one sample
        // at a time here, in the same stage order as the branch above.
        for (int j = 0; j < m; ++j)
        {
            bool commit = false;
            // The fade is told whether a change is waiting and sets commit on the sample where its
            // gain is 0, sample 705 at 44.1 kHz.
            const double gain = fade.next(param(kInOut) != appliedInOut, commit);
            // The equaliser enters or leaves on the silent sample between the fades;
            // leaving, it forgets its states.
            if (commit)
            {
                appliedInOut = param(kInOut);
                if (appliedInOut == 0.0f)
                    for (int i = 0; i < kHartkeBands; ++i)
                        bands[i].refresh();
            }
            double v = x[j];
            power.run(v);
            eq.process(v, 0, eq.size());
            if (equaliserIn())
                bands.process(v, 0, bands.size());
            dcFilter->iirProcessing(&v);
            x[j] = gain * masterRamp.at(j0 + j) * v;
        }
    }
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // With nothrow, a failed allocation gives a null pointer instead of an exception.
    return new (std::nothrow) HARTKE_HA3500(audioMaster);
}
