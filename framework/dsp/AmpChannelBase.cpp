/*
 * Gives a channel its resampling filter set at construction, chosen by the whole-number rate, and
 * supplies virtual handlers that do nothing, so a derived channel overrides just the calls it
 * answers.
 */
#include "dsp/AmpChannelBase.h"

namespace kpm::dsp
{
void selectResampleCoefficients(int sampleRate, double a[5], double b[6])
{
    static constexpr double a48[5] = {4.4335740193, -7.9981062531, 7.3292053251, -3.4087219375, 0.64332784145};
    static constexpr double b48[3] = {4.9012571903e-05, 0.0001217114669, 0.00018977833074};
    static constexpr double aOther[5] = {4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319};
    static constexpr double bOther[3] = {6.6396688505e-05, 0.00018318063956, 0.00029162325912};
    // Exact match: 44100 and 96000 both take the other set.
    const bool at48 = sampleRate == 48000;
    const double* as = at48 ? a48 : aOther;
    const double* bs = at48 ? b48 : bOther;
    for (int i = 0; i < 5; ++i)
        a[i] = as[i];
    // Mirrors three stored values into six: i = 0 fills b[0] and b[5], i = 2 fills b[2] and b[3].
    for (int i = 0; i < 3; ++i)
    {
        b[i] = bs[i];
        b[5 - i] = bs[i];
    }
}
} // namespace kpm::dsp

AmpChannelBase::AmpChannelBase(double rate)
    : sampleRateInt(static_cast<int>(rate))
    , sampleRate(rate)
{
    kpm::dsp::selectResampleCoefficients(sampleRateInt, a, b);
}

AmpChannelBase::~AmpChannelBase() = default;

// Leaves the output buffer as it was.
void AmpChannelBase::signalProcess(double*, double*, int) {}
void AmpChannelBase::setEQ(double, double, double, double, int) {}
void AmpChannelBase::setGain(double, int) {}
void AmpChannelBase::setMaster(double, int) {}
void AmpChannelBase::resume() {}
