#pragma once

#include "module/K_ModuleFrame.h"

#include <vector>

// RMS level of the louder channel over the last 300 ms, for the needle meter.
// Writes no output.
class LevelMeter : public K_ModuleFrame
{
public:
    enum Param
    {
        kLevelMeter,
        kNumParams
    };

    // Longest window kept (300 ms at 768 kHz): a rate beyond any interface
    // must not make the meter allocate gigabytes.
    static constexpr int kMaxWindow = 230400;

    explicit LevelMeter(audioMasterCallback audioMaster);

    void setSampleRate(float rate) override;
    void resume() override;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;
    int getNumOfOutSig(int) override { return 2; }

    int windowLength() const { return window; }

private:
    int window = 0;
    double inverse = 0.0;
    int position = 0;
    std::vector<double> ringLeft, ringRight;
    // Running sums of squares of the rings, refreshed exactly once per wrap so
    // rounding cannot accumulate.
    double sumLeft = 0.0, sumRight = 0.0;
};
