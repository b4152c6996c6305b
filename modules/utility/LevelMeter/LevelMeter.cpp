/*
 * Meters both channels with a ring of past samples and a running sum of squares, so the cost per
 * sample does not grow with the window. setSampleRate() sizes the rings and has to come before any
 * metering; resume() empties them. Each block ends by publishing the RMS value of the louder
 * channel. Both rings share one position and advance together.
 */
#include "LevelMeter.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr ParamSpec kParams[] = {
    {"LevelMeter", "", 0.0f, nullptr},
};
constexpr ModuleInfo kInfo = makeModuleInfo("LevelMeter", kpmFourCC("VUMT"), 2, 2, kParams);
static_assert(kInfo.numParams == LevelMeter::kNumParams, "one row per parameter");

double sumOfSquares(const std::vector<double>& ring)
{
    double sum = 0.0;
    for (double v : ring)
        sum += v * v;
    return sum;
}
} // namespace

LevelMeter::LevelMeter(audioMasterCallback audioMaster)
    : K_ModuleFrame(audioMaster, kInfo)
{
    initPrograms();
}

void LevelMeter::setSampleRate(float rate)
{
    changeSampleRate(rate,
                     [this](double r)
                     {
                         // At 44100 Hz this gives 13230 samples. The limit is tested in double,
                         // before the cast, because a huge length would not fit an int.
                         const double length = std::floor(r * 0.3);
                         // At least one sample, so the mean is defined at any rate.
                         const int w =
                             length >= kMaxWindow ? kMaxWindow : (length >= 1.0 ? static_cast<int>(length) : 1);
                         // A shorter ring could leave the old position past its end. resume()
                         // alone can keep the position, since a zeroed ring reads the same from
                         // any slot.
                         position = 0;
                         window = w;
                         inverse = 1.0 / w;
                         ringLeft.assign(static_cast<size_t>(w), 0.0);
                         ringRight.assign(static_cast<size_t>(w), 0.0);
                         resume();
                     });
}

void LevelMeter::resume()
{
    ScopedCriticalSection guard(lock);
    std::fill(ringLeft.begin(), ringLeft.end(), 0.0);
    std::fill(ringRight.begin(), ringRight.end(), 0.0);
    sumLeft = sumRight = 0.0;
    AudioEffectX::resume();
}

void LevelMeter::processDoubleReplacing(double** in, double**, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    if (!isReady() || window <= 0)
        return;
    ScopedFlushToZero ftz;
    for (VstInt32 i = 0; i < n; ++i)
    {
        const double l = kpm::inputSample(in[0][i]);
        const double r = kpm::inputSample(in[1][i]);
        double& oldL = ringLeft[static_cast<size_t>(position)];
        double& oldR = ringRight[static_cast<size_t>(position)];
        // The old square has to leave the sum before the slot is overwritten: replacing 0.5 with
        // 0.1 changes the sum by 0.01 - 0.25 = -0.24.
        sumLeft += l * l - oldL * oldL;
        sumRight += r * r - oldR * oldR;
        oldL = l;
        oldR = r;
        if (++position >= window)
        {
            position = 0;
            sumLeft = sumOfSquares(ringLeft);
            sumRight = sumOfSquares(ringRight);
        }
    }
    // Rounding in the subtractions can leave a sum just below zero, which would turn the square
    // root into NaN.
    const double mL = std::max(sumLeft, 0.0) * inverse;
    const double mR = std::max(sumRight, 0.0) * inverse;
    values[kLevelMeter] = static_cast<float>(std::sqrt(std::max(mL, mR)));
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) LevelMeter(audioMaster); }
