#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the BIGMUFF fuzz.
struct BIGMUFFTables
{
    static constexpr int BIGMUFFpreNum[] = {12, 12, 1, 10};
    static constexpr double BIGMUFFpreFrq[] = {20000.0, 20000.0, 10.0, 120.0};
    static constexpr double BIGMUFFpreQ[] = {0.95, 1.0, 1.0, 1.4};
    static constexpr double BIGMUFFpreGain[] = {-27.5, -27.0, 0.0, 3.0};

    // Designed at four times the rate: they run between the limiter and the table.
    static constexpr int BIGMUFFpostNum[] = {0, 12};
    static constexpr double BIGMUFFpostFrq[] = {20000.0, 21000.0};
    static constexpr double BIGMUFFpostQ[] = {1.0, 1.0};
    static constexpr double BIGMUFFpostGain[] = {0.0, -3.0};

    static constexpr int BIGMUFFpowerNum[] = {12, 1, 10, 12};
    static constexpr double BIGMUFFpowerFrq[] = {22000.0, 50.0, 1550.0, 12000.0};
    static constexpr double BIGMUFFpowerQ[] = {1.0, 1.0, 0.8, 1.0};
    static constexpr double BIGMUFFpowerGain[] = {-27.0, 0.0, -4.5, 23.0};

    static constexpr int BIGMUFFreviseNum[] = {10, 0, 1, 0, 10, 10, 10, 0};
    static constexpr double BIGMUFFreviseFrq[] = {1500.0, 265.0, 80.0, 5000.0, 1000.0, 2000.0, 8000.0, 10000.0};
    static constexpr double BIGMUFFreviseQ[] = {0.5, 1.0, 1.0, 1.0, 1.4, 1.4, 1.4, 1.0};
    static constexpr double BIGMUFFreviseGain[] = {5.0, 0.0, 0.0, 0.0, 3.0, -6.0, 6.0, 0.0};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127, 0.78446243108, 8.0192548309e-06,
                     2.2200499802e-06, 9.641451041e-06);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569, 0.76781105159, 9.982639973e-06,
                     5.9181205966e-06, 1.416387819e-05);

    static constexpr double midCutLow = 390.0;
    static constexpr double midCutHigh = 2100.0;
    static constexpr double toneGainLow = 0.188364909;
    static constexpr double toneGainHigh = 1.0;
    static constexpr double outputGain = 0.35;
};
