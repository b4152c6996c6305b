#pragma once

#include "dsp/IIRFilter.h"
#include "fx/K_FxFrame.h"
#include "fx/SweptLine.h"

#include <memory>

// A step filter: a comb whose delay jumps in steps. A clock at the step
// rate (free, or a note value against the host's tempo) samples the input's
// level at each tick and holds it; the held level, smoothed, sets the delay
// between 1 sample and "Depth". "Reso" feeds the line back, "Mix" sets how
// much of the comb is taken from the input.
class Step : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kDepth,
        kRate,
        kReso,
        kMix,
        kSync,
        kPattern,
        kNumParams
    };

    static constexpr int kPatternCount = 28;
    static constexpr double kMinRate = 0.4; // Hz
    static constexpr double kMaxRate = 20.0;

    explicit Step(audioMasterCallback audioMaster);

    // The step pattern a Sync value selects (thresholds j / 28), its label
    // and its step length in beats.
    static int patternIndex(float value);
    static const char* patternLabel(int index);
    static double patternBeats(int index);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void onTime(float seconds) override;

private:
    void setSync();
    void setRate(double rate);
    // A tempo that is missing, not above 0 or not finite counts as 120 BPM.
    static double tempoOrDefault(double tempo) { return tempo > 0.0 && tempo < 1e9 ? tempo : 120.0; }
    // A rate moved by octaves into kMinRate .. kMaxRate.
    static double folded(double rate);

    double fs = 44100.0;
    kpm::fx::SweptLine line;
    std::unique_ptr<IIRFilter> heldSmoother;
    std::unique_ptr<IIRFilter> tapSmoother;
    edit<double> rateCurve{0, 20.0, 0.4, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<int> depthCurve{0, 0, 0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> resoCurve{0, 0.94, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    double stepRate = kMinRate;
    double stepIncrement = 0.0;
    double stepPhase = 0.0;
    double heldLevel = 0.0;
    double syncFactor = 1.0 / 60.0;
    double lastTempo = 0.0;
    BlockRamp depth;
    BlockRamp feedback;
    BlockRamp mix;
};
