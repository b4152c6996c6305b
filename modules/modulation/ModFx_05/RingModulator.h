#pragma once

#include "dsp/lfo.h"
#include "fx/K_FxFrame.h"
#include "fx/ToneStage.h"

#include <memory>
#include <vector>

// A mono ring modulator: the input times a trapezoid carrier of 41 Hz to
// 2093 Hz, mixed with the plain input by "Balance", coloured by the tone
// stage and scaled by "Level". The carrier and the tone stage keep running
// while the module is off; the dry path is the input alone.
class RingModulator : public K_FxFrame
{
public:
    enum Param
    {
        kOnOffParam,
        kFreq,
        kBalance,
        kTone,
        kLevel,
        kNumParams
    };

    explicit RingModulator(audioMasterCallback audioMaster);

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    void resizeBlockBuffers(int capacity) override;

private:
    std::unique_ptr<lfoTriangle> carrierLfo;
    std::vector<double> carrier;
    double carrierFrequency = 41.0;
    edit<double> freqCurve{0, 2093.0, 41.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> wetCurve{0, 1.0, 0.0, -1.0f, 1.0f, 1.0f, 2.0f};
    edit<double> dryCurve{0, 1.0, 0.0, -1.0f, 0.0f, 1.0f, 2.0f};
    edit<double> levelCurve{0, 1.0, 0.0, 1.0f, 0.0f, 0.0f, 1.0f};
    edit<double> lowPoleCurve{0, 0.998, 0.749, 1.0f, 0.0f, 0.0f, 3.0f};
    edit<double> highPoleCurve{2, 0.965, 0.0, 2.5f, 0.5f, 0.0f, 0.0f};
    edit<double> lowMixCurve{0, 0.8, 0.45, -8.0f, 0.35f, 1.0f, 3.0f};
    edit<double> highMixCurve{0, 0.8, 0.45, 8.0f, 0.65f, 1.0f, 3.0f};
    BlockRamp wetGain;
    BlockRamp dryGain;
    BlockRamp level;
    ToneStage tone;
};
