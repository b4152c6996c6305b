/*
 * Gates two channels sample by sample: detect turns the input into a level from 0 to 1, render
 * raises or releases an envelope from it, and gateGain smooths that into the multiplier. The left
 * channel runs first in each sample because it alone sets the release factor both use. prepare
 * must come before render, since it builds the filters and the rate-dependent limits.
 */
#include "Quietor.h"

#include <cmath>

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"Thresh", "", StompKind::Knob, 0.27f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("Quietor", kpmFourCC("QTRE"), kTable, 2);

// Detector gain T = 1000 - 990 t: 10 at Thresh 1, 1000 at Thresh 0.
constexpr KnobLaw kThreshLaw = powerLaw(10.0, 1000.0, 1.0f);

constexpr int detectorNum[] = {1};
constexpr double detectorFreq[] = {360.0};
constexpr double detectorQ[] = {1.0};
constexpr double detectorGain[] = {0.0};
constexpr int smoothingNum[] = {13, 13};
constexpr double smoothingFreq[] = {20.0, 13.7};
constexpr double smoothingQ[] = {1.0, 1.0};
constexpr double smoothingGain[] = {0.0, 0.0};
} // namespace

Quietor::Quietor(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void Quietor::prepare(double fs)
{
    rate = fs;
    rateExponent = 44100.0 / fs;
    holdLimit = 1.5 * fs;
    // The exponent keeps the decay per second the same at each rate: at 88200 Hz it is 0.5, so
    // twice as many steps each apply the square root.
    release = std::pow(0.99, rateExponent);
    sensitivity = 0.001;
    lastThresh.reset();
    hold = 0;
    rising = false;
    for (int c = 0; c < 2; ++c)
    {
        envelope[c] = 0.0;
        detector[c].build(stageTable(detectorNum, detectorFreq, detectorQ, detectorGain), fs);
        smoothing[c].build(stageTable(smoothingNum, smoothingFreq, smoothingQ, smoothingGain), fs);
    }
}

// Cubing pushes low levels down further than high ones: 0.5 becomes 0.125, 0.1 becomes 0.001. The
// limit of 1 is reached at a filtered level of 0.025 at Thresh 1 and 0.00025 at Thresh 0.
double Quietor::detect(int channel, double x)
{
    const double d = std::min(std::fabs(4.0 * detector[channel].process(x)) * sensitivity, 1.0);
    return d * d * d;
}

double Quietor::gateGain(int channel, double env)
{
    const double g = smoothing[channel].process(env);
    // Fully open from a smoothed envelope of 0.25 upwards.
    return std::min(std::max(g, 0.0) * 4.0, 1.0);
}

void Quietor::render(double** in, double** out, int n)
{
    const float thresh = values[kThresh];
    if (lastThresh.changed(thresh))
        sensitivity = kThreshLaw.editProcessing(thresh);
    for (int i = 0; i < n; ++i)
    {
        const double xL = in[0][i];
        double d = detect(0, xL);
        // Every sample the envelope does not fall counts towards the hold.
        if (d >= envelope[0])
        {
            if (hold < holdLimit)
                ++hold;
            rising = true;
        }
        else
        {
            // Only the first falling sample turns the hold into a release, before clearing it: at
            // 44.1 kHz a full hold gives 0.99997, half of one 0.997485.
            if (rising)
            {
                release = std::pow(0.995 + 0.00497 * hold / holdLimit, rateExponent);
                hold = 0;
            }
            d = release * envelope[0];
            rising = false;
        }
        envelope[0] = d;
        out[0][i] = mix(i, xL, gateGain(0, envelope[0]), xL);

        const double xR = in[1][i];
        d = detect(1, xR);
        if (d < envelope[1])
            d = release * envelope[1];
        envelope[1] = d;
        out[1][i] = mix(i, xR, gateGain(1, envelope[1]), xR);
    }
    lastThresh.store(thresh);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) Quietor(audioMaster); }
