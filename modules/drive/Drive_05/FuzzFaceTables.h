#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the FuzzFace.
struct FuzzFaceTables
{
    static constexpr int num_Adjust[] = {10, 10};
    static constexpr double freq_Adjust[] = {60.0, 8000.0};
    static constexpr double q_Adjust[] = {1.0, 1.4};
    static constexpr double gain_Adjust[] = {5.0, 0.0};

    static constexpr int num_Rev[] = {10, 10, 10, 0, 10};
    static constexpr double freq_Rev[] = {8000.0, 2000.0, 62.5, 3000.0, 4000.0};
    static constexpr double q_Rev[] = {1.4, 1.4, 1.4, 1.0, 1.4};
    static constexpr double gain_Rev[] = {15.0, -3.0, 6.0, 0.0, 3.0};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.7749840241, -9.149843144, 8.7941651284, -4.2391684132, 0.81984751763, 5.0112635698e-06,
                     -2.158011079e-06, 4.5903222912e-06);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.7526378444, -9.0699840367, 8.6870494094, -4.1753030355, 0.80557726604, 6.0626054296e-06,
                     -8.5218641012e-07, 6.0657532561e-06);

    // pi x 1600 Hz: the centre of the VOLUME mid-band section.
    static constexpr double midBandOmega = 5026.54824574367;
    static constexpr double postClipGain = 0.07269423992141195; // -22.77 dB
    static constexpr double outputTrim = 0.25118864;            // -12 dB
};
