#include "PedalPitch.h"

using namespace kpm::pitch;

namespace
{
constexpr FxInfo kInfo = makeFxInfo("NEW PedalPitch", kpmFourCC("PMNP"), kPedalTable, 1, 1, 1, 1);

std::unique_ptr<IIRFilter> makeFilter(int type, double freq, double fs)
{
    filterPrm_tag prm{type, freq, 0.0, 0.0, 1.0, 0.0, fs};
    return std::make_unique<IIRFilter>(&prm);
}
} // namespace

PedalPitch::PedalPitch(audioMasterCallback audioMaster)
    : K_PitchPedal(audioMaster, kInfo)
{
    toneCurves.highMix.sd = 3.0f; // 6 x^3: brighter sooner than the plain shifter
    initPrograms();
}

void PedalPitch::prepare(double rate)
{
    fs = rate;
    toneCurves.prepare(getIntegerRate());
    taps.prepare(2 * getIntegerRate());
    taps.minDelay = 0.005 * fs;
    taps.tap1 = taps.minDelay;
    taps.tap2 = taps.minDelay;
    window = static_cast<int>(fs * 0.065535);
    windowInverse = 1.0 / window;
    lastSmoothedPedal = 0.0;
    tone.reset();
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    shift.prepare(fs, param(kColor));
    wetLowPass = makeFilter(0, 0.25 * fs, fs);
    setColor();
    setPitch(param(kPedalPos));
}

void PedalPitch::render(double** out, int n)
{
    const double pedalStep = beginBlock(n);
    const bool shiftUp = shift.cents > 0.0;
    const double* in = fxIn[0];
    // The Tone stage in locals: the output's stores could alias its members.
    ToneStage toneRun = tone;
    SectionInRegisters lowPass(*wetLowPass);
    TapPair::Run tapRun(taps, shiftUp ? window + taps.minDelay : taps.minDelay);
    for (int i = 0; i < n; ++i)
    {
        const double x = in[i];
        const double cg = shift.colorGain[static_cast<size_t>(i)];
        if (!(cg > 0.0))
        {
            setColor();
            setPitch(param(kPedalPos));
        }
        double u = shift.lastPedal + i * pedalStep;
        shift.smoother->iirProcessing(&u);
        if (u != lastSmoothedPedal)
        {
            // The sweep follows the new rate from this sample on.
            setPitch(static_cast<float>(u));
            shiftLfo->begin(shift.lfoRate, n - i);
        }
        lastSmoothedPedal = u;
        const double p = shiftLfo->next(0.1, 0.1);
        double s1 = 0.0, s2 = 0.0;
        tapRun.step(x, p, shift.ratio, s1, s2);
        const double mixed = windowGain(p) * s1 + windowGain(1.0 - p) * s2;
        const double shifted = toneRun.process(0.5 * lowPass(mixed), i);
        const double g = blockGain[i];
        out[0][i] = effectPath(i) ? cg * g * (shift.directLevel * x + shift.effectLevel * shifted) : g * x;
    }
    tapRun.store(taps);
    tone = toneRun;
    lowPass.store(*wetLowPass);
    endBlock();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) PedalPitch(audioMaster); }
