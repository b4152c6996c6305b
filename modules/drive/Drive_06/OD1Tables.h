#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the OD1 overdrive.
struct OD1Tables
{
    // Input high-pass and the drive-dependent peaking boost before the clipper.
    static constexpr int num_First[] = {1, 10};
    static constexpr double freq_First[] = {270.0, 5825.45};
    static constexpr double q_First[] = {1.0, 0.11};
    static constexpr double gain_First[] = {0.0, 40.48};

    static constexpr int num_AfterClipper[] = {0, 1, 10, 10};
    static constexpr double freq_AfterClipper[] = {650.0, 12.0, 2000.0, 1000.0};
    static constexpr double q_AfterClipper[] = {1.0, 1.0, 1.0, 1.4};
    static constexpr double gain_AfterClipper[] = {0.0, 0.0, -3.0, 1.0};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.4335740193, -7.9981062531, 7.3292053251, -3.4087219375, 0.64332784145, 4.9012571903e-05,
                     0.0001217114669, 0.00018977833074);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319, 6.6396688505e-05,
                     0.00018318063956, 0.00029162325912);

    // Pole of the clipper's two one-pole memories.
    static constexpr double memory48k = 0.7095;
    static constexpr double memoryOther = 0.722;

    static constexpr double inputGain = 0.02205768809526975;
    static constexpr double levelBound = 0.283850712;
};
