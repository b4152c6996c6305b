#pragma once

#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"
#include "fx/SweptLine.h"

#include <memory>
#include <vector>

// A chorus with one input and two outputs: one line swept by a smoothed
// triangle and read at two taps 2 ms apart. The first output adds the first
// tap to the input, the second subtracts the second tap, which spreads the
// chorus across the pair; the first tap also feeds back into the line.
class Ensemble : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kDepth,
        kRate,
        kMix,
        kFeedback,
        kNumParams
    };

    explicit Ensemble(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void resizeBlockBuffers(int capacity) override;

private:
    void setDepthTargets();

    double fs = 44100.0;
    kpm::fx::SweptLine line;
    std::unique_ptr<lfoTriangle> triangleLfo;
    std::vector<double> lfoBuffer;
    edit<double> rateCurve{0, 10.0, 0.1, 1.0f, 0.0f, 0.0f, 2.0f};
    edit<int> depthModCurve{2, 0, 0, 2.5f, 0.5f, 0.0f, 0.0f};
    edit<double> depthBaseCurve{0, 0.0, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> feedbackCurve{0, 0.95, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    double lfoRate = 0.1;
    double baseOffset = 0.0;
    double tapSpacing = 0.0;
    BlockRamp modDepth;
    BlockRamp baseDelay;
    BlockRamp feedback;
    BlockRamp mix;
};
