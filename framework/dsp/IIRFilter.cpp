/*
 * Turns a filter request into coefficients and loads them into a filter, at once or as a linear
 * glide. A request is first corrected in place, then designed by type: types 0 to 12 become first-
 * or second-order sections through the bilinear transform, and the rest a one-pole smoother. The
 * feedback terms are stored with the sign they are added with, and everything is divided by the
 * leading denominator term.
 */
#include "dsp/IIRFilter.h"

#include <algorithm>
#include <cmath>

namespace kpm::dsp
{
namespace
{
constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSmootherPower = 0.5011872337;
// kSmootherPower - 1, as the design divides by it.
constexpr double kSmootherDivisor = -0.49881276630000004;

// Keeps the low 16 bits as a signed value: 65546 becomes 10, and -1 stays -1.
int16_t lowBits(int type) { return static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(type) & 0xFFFFu)); }

void setFirstOrder(FilterDesign& d, double den, double c0, double b0, double b1)
{
    d.order = 1;
    d.form = 1;
    d.coef[0] = c0 / den;
    d.coef[2] = b0 / den;
    d.coef[3] = b1 / den;
}

void setSecondOrder(FilterDesign& d, double den, double c0, double c1, double b0, double b1, double b2)
{
    d.order = 2;
    d.form = 2;
    d.coef[0] = c0 / den;
    d.coef[1] = c1 / den;
    d.coef[2] = b0 / den;
    d.coef[3] = b1 / den;
    d.coef[4] = b2 / den;
}

// k2 and k3 are the warped lower and upper edges. Type 4 has zeros at DC and at half the rate, so
// it passes the band; type 5 rejects it.
void designBand(FilterDesign& d, int type, double k2, double k3)
{
    const double bw = k3 - k2;
    const double u = k2 * k3;
    const double den = 1.0 + bw + u;
    const double c0 = -2.0 * (u - 1.0);
    const double c1 = -(1.0 - bw + u);
    if (type == 4)
        setSecondOrder(d, den, c0, c1, bw, 0.0, -bw);
    else
        setSecondOrder(d, den, c0, c1, 1.0 + u, 2.0 * (u - 1.0), 1.0 + u);
}

// Types 2, 3, 6..10: every row shares c0 and the shape of c1.
void designResonant(FilterDesign& d, int type, double k, double q, double gainDb)
{
    const double kk = k * k;
    const double c0 = -2.0 * (kk - 1.0);
    // For types 6 and 7 a q of 1 gives the same damping as the fixed types 2 and 3.
    double damp = 0.0;
    if (type == 2 || type == 3)
        damp = kSqrt2 * k;
    else if (type == 6 || type == 7)
        damp = kSqrt2 * k / q;
    else
        damp = k / q;
    // At -20 dB the damping grows tenfold while the numerator keeps k / q, so the centre gain is
    // 0.1. At 0 dB the factor is 1, which meets the boost branch without a jump.
    if (type == 10 && !(gainDb > 0.0))
        damp *= std::pow(10.0, -gainDb / 20.0);
    const double den = 1.0 + damp + kk;
    const double c1 = -(1.0 - damp + kk);
    switch (type)
    {
    case 2:
    case 6:
        setSecondOrder(d, den, c0, c1, kk, 2.0 * kk, kk);
        break;
    case 3:
    case 7:
        setSecondOrder(d, den, c0, c1, 1.0, -2.0, 1.0);
        break;
    case 8:
        setSecondOrder(d, den, c0, c1, k / q, 0.0, -k / q);
        break;
    case 9:
        setSecondOrder(d, den, c0, c1, 1.0 + kk, 2.0 * (kk - 1.0), 1.0 + kk);
        break;
    default:
    {
        // Peaking: the boost scales the numerator's K/Q, the cut the denominator's.
        const double num = gainDb > 0.0 ? std::pow(10.0, gainDb / 20.0) * k / q : k / q;
        setSecondOrder(d, den, c0, c1, 1.0 + num + kk, 2.0 * (kk - 1.0), 1.0 - num + kk);
        break;
    }
    }
}

// The band edges are not covered by correctFilterRequest, so they are limited here; zero, negative
// and NaN edges become 0.
double limitEdge(double f, double fs)
{
    if (!(f > 0.0))
        return 0.0;
    return std::min(f, fs * kMaxFrequencyRatio);
}
} // namespace

// The unsigned cast turns negative types into large numbers, so one comparison rejects them too:
// -1 reads as 65535.
bool isSectionType(int type) { return static_cast<uint16_t>(lowBits(type)) <= 12; }

void correctFilterRequest(filterPrm_tag& prm)
{
    // The negated test also catches NaN; q is a divisor in the resonant designs.
    if (!(prm.q > 0.0))
        prm.q = 1.0;
    double f = prm.freq > 0.0 ? prm.freq : 20.0;
    if (prm.fs > 0.0)
        f = std::min(f, prm.fs * kMaxFrequencyRatio);
    prm.freq = f;
}

// Solves the smoother's power response for kSmootherPower (about -3 dB) at f. The result is the
// weight of the previous output, not of the input: at f = 0 it is 1.
double smootherWeight(double f, double fs, double pi)
{
    const double cw = std::cos(2.0 * pi * f / fs);
    const double g = kSmootherPower;
    return (g * cw - 1.0 + std::sqrt((cw - 1.0) * g * (g * cw - 2.0 + g))) / kSmootherDivisor;
}

FilterDesign designFilter(const filterPrm_tag& prm, double pi)
{
    FilterDesign d;
    const int type = lowBits(prm.type);
    const bool section = isSectionType(type);
    if (!(prm.fs > 0.0))
    {
        // No usable rate: pass the signal through unchanged.
        d.order = 1;
        // Unity goes where each form keeps its input weight: coef[2] for a section, coef[0] for
        // the smoother.
        d.form = section ? 1 : 0;
        d.coef[section ? 2 : 0] = 1.0;
        return d;
    }
    const double fs = prm.fs;
    const double k = std::tan(pi * prm.freq / fs);
    if (!section)
    {
        const double w = smootherWeight(prm.freq, fs, pi);
        d.order = 1;
        d.form = 0;
        d.coef[0] = 1.0 - w;
        d.coef[2] = w;
        return d;
    }
    const double a = std::pow(10.0, prm.gain / 20.0);
    switch (type)
    {
    case 0:
        setFirstOrder(d, 1.0 + k, 1.0 - k, k, k);
        break;
    case 1:
        setFirstOrder(d, 1.0 + k, 1.0 - k, 1.0, -1.0);
        break;
    case 4:
    case 5:
        designBand(d, type, std::tan(pi * limitEdge(prm.freq2, fs) / fs), std::tan(pi * limitEdge(prm.freq3, fs) / fs));
        break;
    // Types 11 and 12 are shelves: 11 has gain a at DC and 1 at half the rate, 12 the reverse.
    case 11:
        setFirstOrder(d, 1.0 + k, 1.0 - k, 1.0 + a * k, a * k - 1.0);
        break;
    case 12:
        setFirstOrder(d, 1.0 + k, 1.0 - k, k + a, k - a);
        break;
    default:
        designResonant(d, type, k, prm.q, prm.gain);
        break;
    }
    return d;
}
} // namespace kpm::dsp

IIRFilter::IIRFilter(filterPrm_tag* prm)
{
    FDexcute(prm);
    for (int i = 0; i < 5; ++i)
    {
        rampStart[i] = 0.0;
        rampStep[i] = 0.0;
    }
}

IIRFilter::~IIRFilter() = default;

void IIRFilter::FDexcute(filterPrm_tag* prm)
{
    kpm::dsp::correctFilterRequest(*prm);
    const kpm::dsp::FilterDesign d = kpm::dsp::designFilter(*prm, pi);
    type = static_cast<int16_t>(static_cast<uint16_t>(static_cast<unsigned>(prm->type) & 0xFFFFu));
    for (int i = 0; i < 5; ++i)
        coef[i] = d.coef[i];
    order = d.order;
    form = d.form;
    // A retune within one type skips refresh().
    if (type != prevType)
        refresh();
    prevType = type;
}

void IIRFilter::ipFDexcute(filterPrm_tag* prm, int n)
{
    // The old coefficients must be saved before FDexcute overwrites them with the target. A move
    // from 0.2 to 0.6 over n = 4 then steps by 0.1.
    for (int i = 0; i < 5; ++i)
        rampStart[i] = coef[i];
    FDexcute(prm);
    if (n < 1)
    {
        // Nothing to glide over: the new design holds from the next sample.
        for (int i = 0; i < 5; ++i)
        {
            rampStart[i] = coef[i];
            rampStep[i] = 0.0;
        }
        rampLength = 0.0;
        rampPos = 0.0;
        return;
    }
    const double inv = 1.0 / n;
    for (int i = 0; i < 5; ++i)
        rampStep[i] = (coef[i] - rampStart[i]) * inv;
    rampLength = n;
    rampPos = 0.0;
}
