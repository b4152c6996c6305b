#include "Ensemble.h"

namespace
{
void rateText(float value, char* text)
{
    static const edit<double> curve{0, 10.0, 0.1, 1.0f, 0.0f, 0.0f, 2.0f};
    char number[32] = {};
    float2string(curve.editProcessing(value), number, 8);
    fxCopyText(text, number);
}

constexpr FxParam kParams[] = {
    fxOnOff(),
    fxKnob("Depth", 0.34f),
    FxParam{"Rate", "Hz", FxProps::Float, 0.37605071f, 0, 0.01f, rateText},
    fxKnob("Mix", 0.5f),
    // The engine's default step count applies to Feedback.
    FxParam{"Feedback", "", FxProps::None, 0.0f},
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("NEW Ensemble", kpmFourCC("ENSM"), kTable, 1, 2, 1, 2);
} // namespace

Ensemble::Ensemble(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void Ensemble::resizeBlockBuffers(int capacity) { lfoBuffer.assign(static_cast<size_t>(capacity), 0.0); }

void Ensemble::prepare(double rate)
{
    fs = rate;
    baseOffset = fs * 0.0009523809524;
    tapSpacing = fs * 0.002;
    lfoRate = 0.1;
    line.prepare(static_cast<int>(fs * 0.1));
    const int depthSpan = static_cast<int>(fs * 0.004399092971);
    depthModCurve.valueAt1 = depthSpan - 1;
    depthModCurve.valueAt0 = 0;
    depthBaseCurve.valueAt1 = depthSpan - 1;
    // The first block sweeps the delay up from 0 and fades the wet part in.
    for (BlockRamp* r : {&modDepth, &baseDelay, &feedback, &mix})
        r->reset(0.0, 0.0);
    triangleLfo = std::make_unique<lfoTriangle>(4.0, 0.0, fs);
}

void Ensemble::setDepthTargets()
{
    modDepth.target = curveAt(depthModCurve, param(kDepth));
    baseDelay.target = curveAt(depthBaseCurve, param(kDepth));
}

void Ensemble::render(double** out, int n)
{
    if (changed(kDepth))
        setDepthTargets();
    if (changed(kRate))
    {
        const double r = param(kRate);
        lfoRate = curveAt(rateCurve, param(kRate));
        // Faster sweeps get a narrower depth range.
        depthModCurve.valueAt0 = static_cast<int>((r * 0.0038 + 0.00264) * fs);
        depthModCurve.valueAt1 = static_cast<int>((0.0117 - r * 0.003346) * fs);
        setDepthTargets();
    }
    if (changed(kFeedback))
        feedback.target = curveAt(feedbackCurve, param(kFeedback));
    mix.target = param(kMix);
    for (BlockRamp* r : {&modDepth, &baseDelay, &feedback, &mix})
        r->begin(n);

    triangleLfo->Excute(lfoRate, 0.1, 0.1, n, lfoBuffer.data(), 0);
    const double* in = fxIn[0];
    const double* sweep = lfoBuffer.data();
    double* const left = out[0];
    double* const right = out[1];
    // Working copies: the ramps and offsets stay in registers across the
    // loop (the outputs may not alias them). Ramps that do not move this
    // block (no knob turned) are constants of the loop.
    const double offset = baseOffset, spacing = tapSpacing;
    const auto run = [&](auto depth, auto base, auto back, auto wetMix)
    {
        for (int i = 0; i < n; ++i)
        {
            const double x = in[i];
            const double pos1 = offset + base.at(i) + depth.at(i) * sweep[i];
            const double wet1 = line.read(pos1);
            const double wet2 = line.read(pos1 + spacing);
            const double m = wetMix.at(i);
            const double g = blockGain[i];
            if (effectPath(i))
            {
                left[i] = (x + m * wet1) * g;
                right[i] = (x - m * wet2) * g;
            }
            else
            {
                left[i] = x * g;
                right[i] = x * g;
            }
            line.write(x + back.at(i) * wet1);
            line.advance();
        }
    };
    if (!modDepth.moving() && !baseDelay.moving() && !feedback.moving() && !mix.moving())
        run(SteadyRamp(modDepth), SteadyRamp(baseDelay), SteadyRamp(feedback), SteadyRamp(mix));
    else
        run(modDepth, baseDelay, feedback, mix);
    for (BlockRamp* r : {&modDepth, &baseDelay, &feedback, &mix})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Ensemble(audioMaster); }
