#include "Ensemble.h"

#include "fx/EchoParts.h"

#include <algorithm>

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
    // Working copies: the ramps and offsets stay in registers across the
    // loops. Ramps that do not move this block (no knob turned) are
    // constants of the loops.
    const auto run = [&](auto depth, auto base, auto back, auto wetMix)
    {
        const double offset = baseOffset, spacing = tapSpacing;
        // The buffers and the crossfade in locals: the outputs' stores
        // cannot change them.
        const double* const in = fxIn[0];
        const double* const sweep = lfoBuffer.data();
        double* const left = out[0];
        double* const right = out[1];
        const double* const fade = blockGain;
        const float* const state = blockState;
        constexpr int kChunk = 64;
        // Over a chunk in turn: the sweep's distances, the line (its
        // feedback a recursion frame by frame), the two outputs.
        for (int start = 0; start < n; start += kChunk)
        {
            const int length = std::min(kChunk, n - start);
            const double* const x = in + start;
            double distance[kChunk], wet1[kChunk], wet2[kChunk];
#pragma GCC unroll 4
            for (int i = 0; i < length; ++i)
                distance[i] = offset + base.at(start + i) + depth.at(start + i) * sweep[start + i];
            const auto frame = [&](int i, auto tap)
            {
                const double w = tap(distance[i]);
                wet1[i] = w;
                wet2[i] = tap(distance[i] + spacing);
                return x[i] + back.at(start + i) * w;
            };
            // Mostly both taps stay inside the line: then the reads need no
            // clamp.
            if (line.within(distance, length, spacing))
                line.runFramesWithin(length, frame);
            else
                line.runFrames(length, frame);
            if (kpm::fx::allOnEffectPath(state + start, length))
#pragma GCC unroll 4
                for (int i = 0; i < length; ++i)
                {
                    const int k = start + i;
                    const double m = wetMix.at(k);
                    left[k] = (x[i] + m * wet1[i]) * fade[k];
                    right[k] = (x[i] - m * wet2[i]) * fade[k];
                }
            else
                for (int i = 0; i < length; ++i)
                {
                    const int k = start + i;
                    const double m = wetMix.at(k);
                    const double g = fade[k];
                    if (state[k] == 1.0f)
                    {
                        left[k] = (x[i] + m * wet1[i]) * g;
                        right[k] = (x[i] - m * wet2[i]) * g;
                    }
                    else
                    {
                        left[k] = x[i] * g;
                        right[k] = x[i] * g;
                    }
                }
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
