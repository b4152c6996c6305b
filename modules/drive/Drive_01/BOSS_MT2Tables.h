#pragma once

#include "dsp/StageCascade.h"
#include "stomp/StompDsp.h"

// The voicing of the BOSS_MT2 metal distortion.
struct BOSS_MT2Tables
{
    static constexpr int num_BeforeClipper[] = {7, 10, 12, 11, 12, 10};
    static constexpr double freq_BeforeClipper[] = {132.0, 950.0, 10000.0, 5.0, 18000.0, 8000.0};
    static constexpr double q_BeforeClipper[] = {0.45, 1.7, 1.0, 1.0, 1.0, 1.4};
    static constexpr double gain_BeforeClipper[] = {0.0, 35.9, 2.5, -20.0, -28.0, 6.0};

    static constexpr int num_Clipper[] = {10};
    static constexpr double freq_Clipper[] = {700.0};
    static constexpr double q_Clipper[] = {0.02};
    static constexpr double gain_Clipper[] = {40.17};

    static constexpr int num_AfterClipper[] = {10, 10, 12, 10, 12};
    static constexpr double freq_AfterClipper[] = {114.0, 1650.0, 3000.0, 4800.0, 18000.0};
    static constexpr double q_AfterClipper[] = {1.65, 0.78, 0.5, 1.35, 1.0};
    static constexpr double gain_AfterClipper[] = {5.5, -1.6, -7.8, 8.6, -0.1};

    static constexpr int num_Low[] = {10, 12};
    static constexpr double freq_Low[] = {95.53, 850.0};
    static constexpr double q_Low[] = {0.23, 1.0};
    static constexpr double gain_Low[] = {0.0, 0.0};

    static constexpr int num_High[] = {12};
    static constexpr double freq_High[] = {450.25};
    static constexpr double q_High[] = {1.0};
    static constexpr double gain_High[] = {0.0};

    static constexpr int num_AfterHigh[] = {12};
    static constexpr double freq_AfterHigh[] = {18000.0};
    static constexpr double q_AfterHigh[] = {1.0};
    static constexpr double gain_AfterHigh[] = {-0.1};

    static constexpr int num_Middle[] = {10};
    static constexpr double freq_Middle[] = {454.97};
    static constexpr double q_Middle[] = {0.4};
    static constexpr double gain_Middle[] = {0.0};

    static constexpr int num_AfterMiddle[] = {10, 12};
    static constexpr double freq_AfterMiddle[] = {370.0, 18000.0};
    static constexpr double q_AfterMiddle[] = {0.5, 1.0};
    static constexpr double gain_AfterMiddle[] = {0.09, -2.0};

    static constexpr int num_Adjust[] = {11, 10, 10, 1};
    static constexpr double freq_Adjust[] = {250.0, 125.0, 1000.0, 20.0};
    static constexpr double q_Adjust[] = {1.0, 1.4, 1.4, 0.0};
    static constexpr double gain_Adjust[] = {3.0, 3.0, -3.0, 1.0};

    static constexpr ResamplerCoefficients resampler48k =
        resamplerSet(4.6887743647, -8.8455565369, 8.3908432652, -4.0014723233, 0.76735043172, 1.0043107324e-05,
                     6.0398759698e-06, 1.4316282305e-05);
    static constexpr ResamplerCoefficients resamplerOther =
        resamplerSet(4.6570034123, -8.7359007754, 8.2485821769, -3.9193784241, 0.74960174639, 1.2664344055e-05,
                     1.1685628874e-05, 2.1581953066e-05);

    static constexpr double inputGain = 0.000497805844708554;
    static constexpr double postGain = 0.05000345349769782;
    static constexpr double clipLimit = 0.0005;
    static constexpr double clipScale = 2000.0;
    static constexpr double levelAt1 = 0.56234133;
};
