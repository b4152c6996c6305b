#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the MXR_Distortion.
struct MXR_DistortionTables
{
    static constexpr int MXR_DistortionpreNum[] = {10, 1};
    static constexpr double MXR_DistortionpreFrq[] = {4000.0, 16.0};
    static constexpr double MXR_DistortionpreQ[] = {1.4, 1.0};
    static constexpr double MXR_DistortionpreGain[] = {6.0, 0.0};

    // Redesigned by DIST, gliding across the block.
    static constexpr int MXR_DistortionpowerNum[] = {12, 1};
    static constexpr double MXR_DistortionpowerFrq[] = {18000.0, 11.5};
    static constexpr double MXR_DistortionpowerQ[] = {1.0, 1.0};
    static constexpr double MXR_DistortionpowerGain[] = {-1.0, 0.0};

    static constexpr int MXR_DistortionreviseNum[] = {10, 1};
    static constexpr double MXR_DistortionreviseFrq[] = {2000.0, 20.0};
    static constexpr double MXR_DistortionreviseQ[] = {1.4, 1.0};
    static constexpr double MXR_DistortionreviseGain[] = {-6.0, 0.0};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.7181074828, -8.947956614, 8.5251327512, -4.0797858127, 0.78446243108, 8.0192548309e-06,
                     2.2200499802e-06, 9.641451041e-06);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.6895803471, -8.8483551143, 8.3944946433, -4.0035910569, 0.76781105159, 9.982639973e-06,
                     5.9181205966e-06, 1.416387819e-05);

    static constexpr double outputAt1 = 0.70794578; // -3 dB at OUTPUT 1
    static constexpr double outputAt0 = 0.0;
};
