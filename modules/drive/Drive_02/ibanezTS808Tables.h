#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the ibanezTS808 overdrive.
struct ibanezTS808Tables
{
    static constexpr int ibanezTS808preNum[] = {1, 1, 11, 12, 10};
    static constexpr double ibanezTS808preFrq[] = {10.0, 30.0, 11.5, 20000.0, 8000.0};
    static constexpr double ibanezTS808preQ[] = {1.0, 1.0, 1.0, 1.0, 1.4};
    static constexpr double ibanezTS808preGain[] = {0.0, 0.0, -36.2, -7.5, 4.0};

    static constexpr int ibanezTS808reviseNum[] = {0};
    static constexpr double ibanezTS808reviseFrq[] = {800.0};
    static constexpr double ibanezTS808reviseQ[] = {1.0};
    static constexpr double ibanezTS808reviseGain[] = {0.0};

    static constexpr int ibanezTS808powerNum[] = {12, 1, 1, 10, 10, 1, 0};
    static constexpr double ibanezTS808powerFrq[] = {170.0, 3.0, 250.0, 1000.0, 8000.0, 80.0, 16000.0};
    static constexpr double ibanezTS808powerQ[] = {1.0, 1.0, 1.0, 1.41421356, 1.4, 1.0, 1.0};
    static constexpr double ibanezTS808powerGain[] = {0.7, 0.0, 0.0, 5.0, 6.0, 0.0, 0.0};

    // Polynomial knob laws, highest power first.
    static constexpr float toneLowCutPoly[] = {-269.23f, 877.04f, -1105.9f, 679.16f, -209.52f, 30.03f};
    static constexpr float inputShelfFreqPoly[] = {1683.0f, -5892.0f, 8184.0f, -5775.6f, 2220.8f, -475.38f, 61.89f};
    static constexpr float inputShelfGainPoly[] = {-33.042f, 70.262f, -56.108f, -21.724f};
    static constexpr float inputTopGainPoly[] = {6.8456f, -18.171f, 0.0f};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.5972810975, -8.533143144, 7.9895612971, -3.7721169742, 0.71823781377, 1.9004781113e-05,
                     2.7531876123e-05, 4.3418262375e-05);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.5551901982, -8.3927663825, 7.8131574905, -3.6733968017, 0.69754433897, 2.4769411079e-05,
                     4.3726828277e-05, 6.7082041184e-05);
};
