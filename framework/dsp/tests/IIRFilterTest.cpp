/*
 * Checks the recursive filter sections in two halves: what a design puts into the coefficients,
 * and what the ways of running them do to a signal. Design tests turn the five coefficients into a
 * complex frequency response and compare it with analog prototypes or known gains. Processing
 * tests take one-sample-at-a-time filtering as the reference, then demand exactly equal samples
 * from block runs, register copies, paired lanes, section chains and cascades. Filters carry their
 * memory from one run to the next, so the reference and the tested filter get separate but equally
 * designed instances and the same input.
 */
#include "dsp/IIRFilter.h"
#include "dsp/StageCascade.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace
{
using cd = std::complex<double>;
// One higher in the last decimal than M_PI. Expected corners, such as tan(pi f / fs), are computed
// with it so that they come from the same number as the designed ones.
constexpr double kPi = 3.141592653589794; // the filter's own constant
constexpr double kSqrt2 = 1.4142135623730951;

// Takes the arguments in order of how often the tests vary them, which isn't the record's field
// order. Rows that don't depend on q, gain or the band edges can leave them at 1, 0 dB and 0 Hz.
filterPrm_tag request(int type, double freq, double fs, double q = 1.0, double gain = 0.0, double f2 = 0.0,
                      double f3 = 0.0)
{
    // Filled by position, and all fields after the type are doubles, so reordering the record's
    // fields would still compile here but mix up the values.
    return filterPrm_tag{type, freq, f2, f3, q, gain, fs};
}

// The section's response at w (radians per sample), reading c0 = -a1,
// c1 = -a2, c2..c4 = b0..b2.
cd digitalResponse(const double* c, double w)
{
    // A delay of one sample at w. At w = 0 it is 1, so the response becomes (b0 + b1 + b2) / (1 -
    // c0 - c1); at w = pi it is -1.
    const cd z1 = std::polar(1.0, -w);
    // The feedback terms are subtracted because the slots hold them already negated. With the sign
    // flipped, the poles would land elsewhere and each comparison built on this would fail.
    return (c[2] + c[3] * z1 + c[4] * z1 * z1) / (1.0 - c[0] * z1 - c[1] * z1 * z1);
}

// Analog prototypes in s' = s / K, K = tan(pi f / fs); the bilinear transform
// maps w to s = j tan(w / 2).
struct Prototype
{
    const char* name;
    filterPrm_tag prm;
    // Gets s unscaled together with the three warped frequencies. Corner types divide s by k
    // themselves; the band types use only k2 and k3, the warped lower and upper edges.
    std::function<cd(cd s, double k, double k2, double k3)> h;
};

// One row per type from 0 to 12, with peak appearing twice because boost and cut have different
// formulas. The type 2 row asks for q 5 while its formula has only the fixed sqrt(2) damping,
// which shows that Butterworth ignores q. Gains in the shelf rows are written out as amplitudes:
// -10 dB is 10^-0.5 and 8 dB is 10^0.4.
std::vector<Prototype> prototypes()
{
    const double fs = 44100.0;
    // 6 dB as an amplitude factor, about 1.995. In the boost it multiplies the numerator's middle
    // term, and at p = j the outer terms cancel, leaving exactly this factor.
    const double a6 = std::pow(10.0, 6.0 / 20.0);
    // 9 dB as a factor, about 2.818. A cut puts it in the denominator instead, so the centre gain
    // is 1 / 2.818 = 0.355, or -9 dB, and a cut is the inverse of the boost of equal size.
    const double v9 = std::pow(10.0, 9.0 / 20.0);
    return {
        {"0 low-pass", request(0, 1000, fs), [](cd s, double k, double, double) { return 1.0 / (s / k + 1.0); }},
        {"1 high-pass", request(1, 300, fs), [](cd s, double k, double, double) { return (s / k) / (s / k + 1.0); }},
        {"2 butterworth lp", request(2, 1000, fs, 5.0),
         [](cd s, double k, double, double) { return 1.0 / (s * s / (k * k) + kSqrt2 * s / k + 1.0); }},
        {"3 butterworth hp", request(3, 2500, fs),
         [](cd s, double k, double, double) { return (s * s / (k * k)) / (s * s / (k * k) + kSqrt2 * s / k + 1.0); }},
        {"4 band-pass", request(4, 1000, fs, 1.0, 0.0, 400, 3000),
         [](cd s, double, double k2, double k3) { return (k3 - k2) * s / (s * s + (k3 - k2) * s + k2 * k3); }},
        {"5 band-stop", request(5, 1000, fs, 1.0, 0.0, 400, 3000),
         [](cd s, double, double k2, double k3) { return (s * s + k2 * k3) / (s * s + (k3 - k2) * s + k2 * k3); }},
        {"6 resonant lp", request(6, 800, fs, 4.0),
         [](cd s, double k, double, double)
         {
             const cd p = s / k;
             // At the corner p = j, so p * p + 1 vanishes and the gain is q / sqrt(2): about 2.83
             // for q 4, and the Butterworth 0.707 for q 1.
             return 1.0 / (p * p + (kSqrt2 / 4.0) * p + 1.0);
         }},
        {"7 resonant hp", request(7, 800, fs, 0.5),
         [](cd s, double k, double, double)
         {
             const cd p = s / k;
             // With q 0.5 the damping is 2.83, above 2, so this row covers a section with two real
             // poles while the q 4 row covers a complex pair.
             return p * p / (p * p + (kSqrt2 / 0.5) * p + 1.0);
         }},
        {"8 band-pass q", request(8, 1500, fs, 3.0),
         [](cd s, double k, double, double)
         {
             const cd p = s / k;
             return (p / 3.0) / (p * p + p / 3.0 + 1.0);
         }},
        {"9 notch", request(9, 1500, fs, 3.0),
         [](cd s, double k, double, double)
         {
             const cd p = s / k;
             // The numerator is zero at p = j, which gives a complete null at 1500 Hz.
             return (p * p + 1.0) / (p * p + p / 3.0 + 1.0);
         }},
        {"10 peak boost", request(10, 2000, fs, 2.0, 6.0),
         [a6](cd s, double k, double, double)
         {
             const cd p = s / k;
             return (p * p + a6 * p / 2.0 + 1.0) / (p * p + p / 2.0 + 1.0);
         }},
        {"10 peak cut", request(10, 2000, fs, 2.0, -9.0),
         [v9](cd s, double k, double, double)
         {
             const cd p = s / k;
             return (p * p + p / 2.0 + 1.0) / (p * p + v9 * p / 2.0 + 1.0);
         }},
        {"11 low shelf", request(11, 200, fs, 1.0, -10.0),
         [](cd s, double k, double, double) { return (s / k + std::pow(10.0, -0.5)) / (s / k + 1.0); }},
        {"12 high shelf", request(12, 5000, fs, 1.0, 8.0),
         [](cd s, double k, double, double) { return (std::pow(10.0, 0.4) * s / k + 1.0) / (s / k + 1.0); }},
    };
}

TEST(IIRFilterDesign, EveryTypeMatchesItsAnalogPrototypeThroughTheBilinearTransform)
{
    // Not const, because the filter takes its request through a plain pointer and can write
    // corrections into it.
    for (Prototype& p : prototypes())
    {
        IIRFilter f(&p.prm);
        const double fs = p.prm.fs;
        // The warp that makes the digital corner land on the requested frequency: at w = 2 pi f /
        // fs, tan(w / 2) equals k and s / k becomes j.
        const double k = std::tan(kPi * p.prm.freq / fs);
        const double k2 = std::tan(kPi * p.prm.freq2 / fs);
        const double k3 = std::tan(kPi * p.prm.freq3 / fs);
        // Spans DC, where s is 0, up to 21 kHz, close to the 22.05 kHz limit, where tan(w / 2) has
        // grown to about 13 and warping errors would show most.
        for (double hz : {0.0, 50.0, 400.0, 1000.0, 2000.0, 3000.0, 7000.0, 15000.0, 21000.0})
        {
            const double w = 2.0 * M_PI * hz / fs;
            const cd expected = p.h(cd(0.0, std::tan(w / 2.0)), k, k2, k3);
            const cd got = digitalResponse(f.coef, w);
            // Compares the complex values, so a wrong phase or sign fails even where the magnitude
            // agrees. The bound grows with the expected size because boosts and resonances exceed
            // 1.
            EXPECT_NEAR(std::abs(got - expected), 0.0, 1e-9 * (1.0 + std::abs(expected))) << p.name << " at " << hz;
        }
        // The >= 11 is enough for the two shelves only because the table ends at type 12; the
        // types above that are smoothers with form 0.
        const bool firstOrder = p.prm.type == 0 || p.prm.type == 1 || p.prm.type >= 11;
        EXPECT_EQ(f.getOrder(), firstOrder ? 1 : 2) << p.name;
        EXPECT_EQ(f.getForm(), firstOrder ? 1 : 2) << p.name;
        if (firstOrder)
        {
            // A first-order section has no second delay, so the slots for -a2 and b2 have to be
            // exactly zero, not just small.
            EXPECT_EQ(f.coef[1], 0.0) << p.name;
            EXPECT_EQ(f.coef[4], 0.0) << p.name;
        }
    }
}

TEST(IIRFilterDesign, ButterworthAtOneKilohertzHasTheKnownFeedback)
{
    filterPrm_tag p = request(2, 1000.0, 44100.0);
    IIRFilter f(&p);
    // With k = 0.07136 the common divisor is 1 + sqrt(2) k + k^2 = 1.10601. Then c0 = 2 (1 - k^2)
    // / 1.10601 = 1.7991 and c1 = -(1 - sqrt(2) k + k^2) / 1.10601 = -0.8175.
    EXPECT_NEAR(f.coef[0], 1.79909640948, 1e-10);
    EXPECT_NEAR(f.coef[1], -0.817512403385, 1e-10);
    // -3 dB at the corner, unity at DC.
    EXPECT_NEAR(std::abs(digitalResponse(f.coef, 0.0)), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(digitalResponse(f.coef, 2.0 * kPi * 1000.0 / 44100.0)), std::sqrt(0.5), 1e-12);
}

TEST(IIRFilterDesign, BandEdgesAreMinusThreeDecibels)
{
    // The corner is given as 0 Hz since a band-pass is defined by its two edges alone.
    filterPrm_tag p = request(4, 0.0, 48000.0, 1.0, 0.0, 500.0, 4000.0);
    IIRFilter f(&p);
    for (double edge : {500.0, 4000.0})
        EXPECT_NEAR(std::abs(digitalResponse(f.coef, 2.0 * kPi * edge / 48000.0)), std::sqrt(0.5), 1e-9) << edge;
    // Unity gain lies where s^2 = -k2 k3, the geometric mean of the warped edges. For 500 and 4000
    // Hz that is about 1427 Hz, whereas the plain geometric mean of the frequencies would be 1414
    // Hz.
    EXPECT_NEAR(std::abs(digitalResponse(f.coef, 2.0 * std::atan(std::sqrt(std::tan(kPi * 500.0 / 48000.0) *
                                                                           std::tan(kPi * 4000.0 / 48000.0))))),
                1.0, 1e-12);
}

TEST(IIRFilterDesign, ShelvesAndPeakHaveTheirEndGains)
{
    const double a = std::pow(10.0, 7.5 / 20.0);
    struct Case
    {
        int type;
        double gainDb, dc, nyquist;
    };
    // The low shelf shows its gain at DC, the high shelf at the Nyquist frequency. A peak returns
    // to 1 at both ends, whatever its gain.
    const Case cases[] = {{11, 7.5, a, 1.0}, {12, 7.5, 1.0, a}, {10, 0.0, 1.0, 1.0}, {10, 7.5, 1.0, 1.0}};
    for (const Case& c : cases)
    {
        filterPrm_tag p = request(c.type, 1000.0, 44100.0, 0.7, c.gainDb);
        IIRFilter f(&p);
        EXPECT_NEAR(std::abs(digitalResponse(f.coef, 0.0)), c.dc, 1e-12) << c.type << " " << c.gainDb;
        // w = pi stands for infinite analog frequency under the bilinear transform, so the high
        // shelf has reached its full gain here.
        EXPECT_NEAR(std::abs(digitalResponse(f.coef, M_PI)), c.nyquist, 1e-9) << c.type << " " << c.gainDb;
    }
    // The end gains alone can't tell a 0 dB peak from a boosted one, as both are 1 there, so the
    // flat case is also checked by its coefficients: the numerator must equal the denominator.
    filterPrm_tag flat = request(10, 1000.0, 44100.0, 0.7, 0.0);
    IIRFilter f(&flat);
    EXPECT_NEAR(f.coef[2], 1.0, 1e-15);        // b0 = 1
    EXPECT_NEAR(f.coef[3], -f.coef[0], 1e-15); // b1 = a1
    EXPECT_NEAR(f.coef[4], -f.coef[1], 1e-15); // b2 = a2: unity at every frequency
}

TEST(IIRFilterDesign, QOneResonantTypesEqualButterworth)
{
    // Pair 0 compares the low-passes 2 and 6, pair 1 the high-passes 3 and 7. The resonant damping
    // sqrt(2) / q becomes sqrt(2) at q 1, and the Butterworth side gets q 0.3 to show that it has
    // no effect.
    for (int pair : {0, 1})
    {
        filterPrm_tag butter = request(2 + pair, 1234.0, 48000.0, 0.3);
        filterPrm_tag reson = request(6 + pair, 1234.0, 48000.0, 1.0);
        IIRFilter a(&butter), b(&reson);
        for (int i = 0; i < 5; ++i)
            EXPECT_NEAR(a.coef[i], b.coef[i], 1e-15) << pair << " slot " << i;
    }
}

TEST(IIRFilterDesign, SmootherIsMinusThreeDecibelsAtItsFrequency)
{
    // Numbers above 12 and negative ones all fall to the one-pole smoother.
    for (int type : {13, 14, 200, -1, -7})
    {
        filterPrm_tag p = request(type, 60.0, 48000.0);
        IIRFilter f(&p);
        EXPECT_EQ(f.getForm(), 0) << type;
        // Form 0 uses the slots differently: coef[2] is the feedback weight and coef[0] the input
        // weight 1 - w, not b0 and -a1 as in the sections. digitalResponse therefore can't be used
        // on it.
        const double w = f.coef[2];
        EXPECT_NEAR(f.coef[0], 1.0 - w, 1e-15);
        // H = (1 - w) / (1 - w z^-1): power 0.5011872337 at 60 Hz, 1 at DC.
        const cd z1 = std::polar(1.0, -2.0 * kPi * 60.0 / 48000.0);
        // std::norm is the squared magnitude. 0.5011872337 is 10^-0.3, a full 3 dB down, slightly
        // different from the half power at the corners of the Butterworth sections.
        EXPECT_NEAR(std::norm((1.0 - w) / (1.0 - w * z1)), 0.5011872337, 1e-9) << type;
        // It runs y = (1 - w) x + w y1.
        double y1 = 0.0;
        for (double x : {1.0, 0.25, -0.5, 2.0})
        {
            double s = x;
            f.iirProcessing(&s);
            const double expected = (1.0 - w) * x + w * y1;
            EXPECT_NEAR(s, expected, 1e-15);
            y1 = expected;
        }
    }
}

TEST(IIRFilterDesign, OnlyTheLowSixteenBitsOfTheTypeCount)
{
    // 0x10002 is 65536 + 2, so dropping the upper half leaves type 2, a Butterworth low-pass.
    filterPrm_tag wide = request(0x10002, 900.0, 44100.0);
    filterPrm_tag two = request(2, 900.0, 44100.0);
    IIRFilter a(&wide), b(&two);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.coef[i], b.coef[i]) << i;
}

// Largest pole radius of 1 - c0 z^-1 - c1 z^-2.
double poleRadius(const double* c)
{
    // The poles solve z^2 - c0 z - c1 = 0. The root is taken as a complex number because a
    // resonant section has a negative discriminant. For the 1 kHz Butterworth values, c1 = -0.8175
    // gives a conjugate pair of radius sqrt(0.8175) = 0.904.
    const cd disc = std::sqrt(cd(c[0] * c[0] + 4.0 * c[1], 0.0));
    return std::max(std::abs((c[0] + disc) / 2.0), std::abs((c[0] - disc) / 2.0));
}

TEST(IIRFilterDesign, RequestCorrectionsAreWrittenBack)
{
    struct Case
    {
        double freq, q, fs, freqAfter, qAfter;
    };
    // Corners at or below zero and NaN become 20 Hz, corners above the top become the highest
    // permitted ratio of the rate, and a q that is zero, negative or NaN becomes 1. The corrected
    // values must be visible in the caller's record.
    const Case cases[] = {{0.0, 0.7, 44100.0, 20.0, 0.7},
                          {-5.0, 0.7, 44100.0, 20.0, 0.7},
                          {30000.0, 0.7, 44100.0, 44100.0 * kpm::dsp::kMaxFrequencyRatio, 0.7},
                          {1000.0, -1.0, 44100.0, 1000.0, 1.0},
                          {1000.0, 0.0, 44100.0, 1000.0, 1.0},
                          {NAN, NAN, 44100.0, 20.0, 1.0}};
    for (const Case& c : cases)
    {
        filterPrm_tag p = request(6, c.freq, c.fs, c.q);
        IIRFilter f(&p);
        const double freq = p.freq, q = p.q; // the packed record's fields cannot be bound to references
        EXPECT_EQ(freq, c.freqAfter) << c.freq << " " << c.q;
        EXPECT_EQ(q, c.qAfter) << c.freq << " " << c.q;
        for (double v : f.coef)
            EXPECT_TRUE(std::isfinite(v)) << c.freq << " " << c.q;
        // A corner limited at the top keeps its poles inside the unit circle.
        EXPECT_LT(poleRadius(f.coef), 1.0 - 1e-6) << c.freq << " " << c.q;
    }
    // The design at 20 Hz equals one asked for 20 Hz.
    filterPrm_tag zero = request(2, 0.0, 44100.0), twenty = request(2, 20.0, 44100.0);
    // Checks the coefficients as well as the record, so a correction written back but not used in
    // the design would fail.
    IIRFilter a(&zero), b(&twenty);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.coef[i], b.coef[i]);
}

TEST(IIRFilterDesign, BandEdgesBeyondNyquistStayStable)
{
    struct Case
    {
        int type;
        double f2, f3;
    };
    // The limit is 22050 Hz here. The rows put the upper edge past it, both edges past it, the
    // lower edge below zero, and the upper edge exactly on it or absurdly far away.
    const Case cases[] = {{4, 1000.0, 30000.0}, {5, 1000.0, 30000.0}, {4, 30000.0, 40000.0},
                          {5, -200.0, 3000.0},  {4, 1000.0, 22050.0}, {5, 1000.0, 1e9}};
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    for (const Case& c : cases)
    {
        filterPrm_tag p = request(c.type, 1000.0, 44100.0, 1.0, 0.0, c.f2, c.f3);
        IIRFilter f(&p);
        const double f2 = p.freq2, f3 = p.freq3;
        EXPECT_EQ(f2, c.f2) << "band edges are not written back";
        EXPECT_EQ(f3, c.f3);
        // Edges are limited just below the Nyquist frequency; a band of no
        // width (or from 0 Hz) still has its poles on the unit circle, never
        // outside it.
        EXPECT_LE(poleRadius(f.coef), 1.0 + 1e-12) << c.type << " " << c.f2 << " " << c.f3;
        double peak = 0.0;
        // Long enough for slow growth to appear: a pole radius of 1.0001 would multiply the memory
        // by about e^20 over 200000 samples.
        for (int i = 0; i < 200000; ++i)
        {
            double s = noise(rng);
            f.iirProcessing(&s);
            peak = std::max(peak, std::fabs(s));
        }
        EXPECT_LT(peak, 10.0) << c.type << " " << c.f2 << " " << c.f3;
    }
}

TEST(IIRFilterDesign, NoRatePassesTheSignalThrough)
{
    // The cast gives the braced list one element type, as NAN is a float. A NaN rate fails any
    // ordinary comparison, so it needs its own case beside zero and the negative rate.
    for (double fs : {0.0, -44100.0, static_cast<double>(NAN)})
        for (int type : {0, 2, 4, 10, 13})
        {
            // The 3 dB gain and the band edges would alter the signal if any part of the design
            // were still applied.
            filterPrm_tag p = request(type, 1000.0, fs, 0.7, 3.0, 100.0, 2000.0);
            IIRFilter f(&p);
            for (double x : {0.5, -0.25, 1.0})
            {
                double s = x;
                f.iirProcessing(&s);
                EXPECT_EQ(s, x) << "fs " << fs << " type " << type;
            }
        }
}

// Runs the filter against the difference equation it stands for.
TEST(IIRFilterProcessing, TransposedFormRunsTheDifferenceEquation)
{
    filterPrm_tag p = request(10, 3000.0, 44100.0, 1.5, 4.0);
    IIRFilter f(&p);
    const double* c = f.coef;
    std::mt19937 rng(3);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (int i = 0; i < 1000; ++i)
    {
        const double x = noise(rng);
        // The direct form, with the last two inputs and outputs kept outside the filter. The
        // feedback terms are added since c[0] and c[1] are stored negated.
        const double expected = c[2] * x + c[3] * x1 + c[4] * x2 + c[0] * y1 + c[1] * y2;
        double s = x;
        f.iirProcessing(&s);
        // A tolerance is needed because the filter's two-value memory sums the same terms in
        // another order and so rounds differently.
        ASSERT_NEAR(s, expected, 1e-12) << i;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = expected;
    }
}

TEST(IIRFilterProcessing, RedesignKeepsMemoryOnlyForTheSameType)
{
    filterPrm_tag p = request(2, 1000.0, 44100.0);
    IIRFilter f(&p);
    double s = 1.0;
    f.iirProcessing(&s);
    const double s0 = f.state[0], s1 = f.state[1];
    ASSERT_NE(s0, 0.0);
    p.freq = 2000.0;
    f.FDexcute(&p);
    // The same type with a new corner must carry on from its memory, so a corner can move during a
    // signal without a restart.
    EXPECT_EQ(f.state[0], s0);
    EXPECT_EQ(f.state[1], s1);
    p.type = 3;
    f.FDexcute(&p);
    // Memory left by a low-pass has no meaning for a high-pass, so a change of type starts from
    // silence.
    EXPECT_EQ(f.state[0], 0.0);
    EXPECT_EQ(f.state[1], 0.0);
    // Fills the memory again first; otherwise refresh would have nothing to clear and the check
    // would prove nothing.
    s = 1.0;
    f.iirProcessing(&s);
    f.refresh();
    EXPECT_EQ(f.state[0], 0.0);
    EXPECT_EQ(f.state[1], 0.0);
}

// One glide sample from zero memory with input 1: the output shows b0 and
// the memory shows c3 + c0 b0 and c4 + c1 b0 of the coefficients used.
void expectCoefficientsUsed(IIRFilter& f, const double* e, const std::string& what)
{
    // Clears the memory but leaves the glide where it is, so successive calls step through a glide
    // one sample each. Without it, the memory of earlier samples would mix into the three values
    // compared.
    f.refresh();
    double s = 1.0;
    f.ipIirProcessing(&s);
    EXPECT_NEAR(s, e[2], 1e-12) << what;
    EXPECT_NEAR(f.state[0], e[3] + e[0] * e[2], 1e-12) << what;
    EXPECT_NEAR(f.state[1], e[4] + e[1] * e[2], 1e-12) << what;
}

TEST(IIRFilterGlide, ReachesTheNewDesignOnSampleNPlusOne)
{
    filterPrm_tag from = request(6, 500.0, 44100.0, 0.7);
    filterPrm_tag to = request(6, 4000.0, 44100.0, 3.0);
    const IIRFilter oldRef(&from), newRef(&to);
    for (int n : {1, 4, 9})
    {
        IIRFilter f(&from);
        // A fresh copy each round, since the call gets a writable record.
        filterPrm_tag target = to;
        f.ipFDexcute(&target, n);
        for (int m = 0; m <= n + 3; ++m)
        {
            double e[5];
            // Sample 0 still uses the old design. With n = 4, samples 1 to 3 are a quarter, a half
            // and three quarters of the way, and sample 4 is the first on the new one.
            const double t = m >= n ? 1.0 : static_cast<double>(m) / n;
            // From the landing on, the expected values are the new design itself, not the
            // interpolation at t = 1, whose rounding could differ slightly.
            for (int i = 0; i < 5; ++i)
                e[i] = m >= n ? newRef.coef[i] : oldRef.coef[i] + t * (newRef.coef[i] - oldRef.coef[i]);
            expectCoefficientsUsed(f, e, "n " + std::to_string(n) + " sample " + std::to_string(m));
        }
    }
}

TEST(IIRFilterGlide, StartsFromTheDesignNotFromMidGlide)
{
    filterPrm_tag a = request(2, 500.0, 44100.0), b = request(2, 2000.0, 44100.0), c = request(2, 8000.0, 44100.0);
    const IIRFilter refB(&b), refC(&c);
    IIRFilter f(&a);
    f.ipFDexcute(&b, 10);
    double s = 0.0;
    f.ipIirProcessing(&s);
    f.ipIirProcessing(&s);
    // The first glide has run only samples 0 and 1 of 10, so its coefficients are still near those
    // of `a`. The second glide nevertheless begins at the full design of `b`, the target it
    // interrupted.
    f.ipFDexcute(&c, 2);
    double e[5];
    for (int i = 0; i < 5; ++i)
        e[i] = refB.coef[i];
    expectCoefficientsUsed(f, e, "first sample of the second glide");
}

TEST(IIRFilterGlide, NonPositiveLengthDesignsAtOnce)
{
    filterPrm_tag from = request(8, 500.0, 44100.0, 2.0), to = request(8, 3000.0, 44100.0, 2.0);
    const IIRFilter newRef(&to);
    for (int n : {0, -3})
    {
        IIRFilter f(&from);
        filterPrm_tag target = to;
        // Unlike a glide of length 1, whose first sample still uses the old design, a length of
        // zero or less must have the new one in place at once.
        f.ipFDexcute(&target, n);
        for (double step : f.rampStep)
            EXPECT_EQ(step, 0.0);
        for (int m = 0; m < 3; ++m)
            expectCoefficientsUsed(f, newRef.coef, "n " + std::to_string(n));
    }
}

TEST(IIRFilterGlide, FreshFilterGlidesFromZeroForOneSample)
{
    filterPrm_tag p = request(0, 1000.0, 44100.0);
    IIRFilter f(&p);
    const double zero[5] = {};
    // The glided coefficients start at zero and reach the design one sample later, so the first
    // gliding sample of a new filter is silent. coef itself holds the design from construction on.
    expectCoefficientsUsed(f, zero, "first sample");
    expectCoefficientsUsed(f, f.coef, "second sample");
}
// runBlock and rampBlock over runs of samples give the samples and states of
// iirProcessing and ipIirProcessing one sample at a time: every design type,
// a glide that lands inside a run and the runs after the landing.
TEST(IIRFilterProcessing, RunsGiveTheSamplesOfOneSampleAtATime)
{
    const int types[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 20};
    // The 10-sample glide lands between runs of 1, in the fourth run of 3, the second of 7 and the
    // first of 64. None but 1 divides the 200 samples, so a short last run is covered too.
    const int counts[] = {1, 3, 7, 64};
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int type : types)
        for (int count : counts)
            for (bool glide : {false, true})
            {
                filterPrm_tag from = request(type, 300.0, 48000.0, 0.7, 6.0, 200.0, 900.0);
                filterPrm_tag to = request(type, 2500.0, 48000.0, 1.3, -4.0, 1200.0, 5000.0);
                IIRFilter one(&from), run(&from);
                if (glide)
                {
                    filterPrm_tag a = to, b = to;
                    one.ipFDexcute(&a, 10);
                    run.ipFDexcute(&b, 10);
                }
                std::vector<double> x(200), y;
                for (double& v : x)
                    v = unit(rng) - 0.5;
                y = x;
                for (int i0 = 0; i0 < static_cast<int>(x.size()); i0 += count)
                {
                    const int m = std::min(count, static_cast<int>(x.size()) - i0);
                    for (int i = i0; i < i0 + m; ++i)
                        glide ? one.ipIirProcessing(&x[static_cast<size_t>(i)])
                              : one.iirProcessing(&x[static_cast<size_t>(i)]);
                    glide ? run.rampBlock(y.data() + i0, m) : run.runBlock(y.data() + i0, m);
                }
                const std::string what =
                    "type " + std::to_string(type) + (glide ? " gliding" : "") + " in runs of " + std::to_string(count);
                // Exact equality, with no tolerance: a block run has to do the same arithmetic in
                // the same order as the single steps.
                for (size_t i = 0; i < x.size(); ++i)
                    ASSERT_EQ(x[i], y[i]) << what << ", sample " << i;
                EXPECT_EQ(one.state[0], run.state[0]) << what;
                EXPECT_EQ(one.state[1], run.state[1]) << what;
            }
}

// The working copies give iirProcessing's samples bit for bit, through runs
// that hand the state back and take it up again, exact zeros included.
TEST(IIRFilterProcessing, WorkingCopiesGiveTheSamplesOfTheFilter)
{
    const int types[] = {0, 1, 2, 6, 7, 10, 12, 13};
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    for (int type : types)
    {
        filterPrm_tag prm = request(type, 700.0, 44100.0, 0.8, 5.0, 300.0, 2000.0);
        IIRFilter one(&prm), copied(&prm);
        for (int run = 0; run < 4; ++run)
        {
            std::vector<double> x(37);
            for (size_t i = 0; i < x.size(); ++i)
                x[i] = run == 2 && i < 9 ? (i % 2 == 0 ? 0.0 : -0.0) : unit(rng);
            std::vector<double> y(x.size());
            if (copied.getForm() == 0)
            {
                SmootherInRegisters c(copied);
                for (size_t i = 0; i < x.size(); ++i)
                    y[i] = c(x[i]);
                // Puts the copied memory back into the filter. Without it the next run's copy
                // would start from the old state and the samples would differ from the second run
                // on.
                c.store(copied);
            }
            else
            {
                SectionInRegisters c(copied);
                for (size_t i = 0; i < x.size(); ++i)
                    y[i] = c(x[i]);
                c.store(copied);
            }
            for (size_t i = 0; i < x.size(); ++i)
            {
                one.iirProcessing(&x[i]);
                // Checked separately since 0.0 == -0.0 holds, so the equality below can't detect a
                // lost sign.
                ASSERT_EQ(std::signbit(x[i]), std::signbit(y[i])) << "type " << type << " run " << run << " " << i;
                ASSERT_EQ(x[i], y[i]) << "type " << type << " run " << run << " " << i;
            }
        }
        EXPECT_EQ(one.state[0], copied.state[0]) << "type " << type;
        EXPECT_EQ(one.state[1], copied.state[1]) << "type " << type;
    }
}

// Two sections on two signals side by side give each section's samples and
// states bit for bit, through runs of several lengths that hand the states
// back: the lanes must not swap or share a state.
TEST(IIRFilterProcessing, SectionsSideBySideGiveTheSamplesOfEachFilter)
{
    // Mixes first- and second-order sections in both lane orders, so a lane that assumes the
    // other's order would fail.
    const int pairs[][2] = {{0, 0}, {1, 6}, {6, 1}, {2, 12}, {10, 7}};
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    for (const auto& pair : pairs)
    {
        filterPrm_tag prmA = request(pair[0], 1600.0, 48000.0, 1.0, 3.0, 300.0, 2000.0);
        filterPrm_tag prmB = request(pair[1], 900.0, 48000.0, 0.7, -6.0, 200.0, 900.0);
        IIRFilter oneA(&prmA), oneB(&prmB), sideA(&prmA), sideB(&prmB);
        const std::string what = "types " + std::to_string(pair[0]) + " and " + std::to_string(pair[1]);
        // The empty run sits between others to show that it leaves both states as they were for
        // the 13 samples after it.
        for (int count : {1, 5, 64, 0, 13})
        {
            std::vector<double> xa(static_cast<size_t>(count)), xb(xa.size());
            for (size_t i = 0; i < xa.size(); ++i)
            {
                xa[i] = unit(rng);
                // Only the second signal gets negative zeros, which makes the two inputs differ in
                // kind as well as in value.
                xb[i] = i % 3 == 0 ? -0.0 : unit(rng);
            }
            std::vector<double> ya = xa, yb = xb;
            runSectionsSideBySide(sideA, ya.data(), sideB, yb.data(), count);
            for (size_t i = 0; i < xa.size(); ++i)
            {
                oneA.iirProcessing(&xa[i]);
                oneB.iirProcessing(&xb[i]);
                ASSERT_EQ(xa[i], ya[i]) << what << ", first signal, sample " << i;
                ASSERT_EQ(std::signbit(xb[i]), std::signbit(yb[i])) << what << ", second signal, sample " << i;
                ASSERT_EQ(xb[i], yb[i]) << what << ", second signal, sample " << i;
            }
        }
        EXPECT_EQ(oneA.state[0], sideA.state[0]) << what;
        EXPECT_EQ(oneA.state[1], sideA.state[1]) << what;
        EXPECT_EQ(oneB.state[0], sideB.state[0]) << what;
        EXPECT_EQ(oneB.state[1], sideB.state[1]) << what;
    }
}

// A chain of sections run together (lanes, first-order pairs, splits beyond
// ten, short runs, a smoother in between) gives the samples and states of
// running the sections one after the other. Letters: F first-order, B
// second-order, S smoother.
TEST(IIRFilterProcessing, SectionChainsGiveTheSamplesOfOneSectionAfterAnother)
{
    const char* chains[] = {
        "F",           "FB",           "FF",         "BBB",      "FFFF",         "FBBFB",   "FFFFF",     "BBBBB",
        "FBFBFBFBFBF", "BBBBBBBBBBBB", "FFFFFFFFFF", "FFSFB",    "BFFBFFBBFFBF", "SBBS",    "FBFFBBFBB", "FFBBFF",
        "BFBFBFB",     "BBBBBBB",      "FFFFBBFF",   "FFBFFFBF", "FFFFFFFF",     "BBFFBBFB"};
    const int firstTypes[] = {0, 1, 11, 12};
    const int fullTypes[] = {2, 3, 6, 7, 8, 9, 10};
    const int counts[] = {1, 2, 3, 7, 64};
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (const char* chain : chains)
        for (int count : counts)
        {
            std::vector<IIRFilter> alone, together;
            for (const char* k = chain; *k != 0; ++k)
            {
                // The moduli match the lengths of the two type lists and have to change with them.
                // Type 20 is a smoother.
                const int type = *k == 'S' ? 20 : *k == 'F' ? firstTypes[rng() % 4] : fullTypes[rng() % 7];
                filterPrm_tag p =
                    request(type, 40.0 + 8000.0 * unit(rng), 48000.0, 0.3 + unit(rng), -12.0 + 24.0 * unit(rng));
                // Both filters come from one request, so the random draws can't give them
                // different designs.
                alone.emplace_back(&p);
                together.emplace_back(&p);
            }
            // Built after the vector is full: the chain works on the filters in `together`, whose
            // states are read below, and a later emplace_back could move them to other memory.
            SectionChain sections;
            for (IIRFilter& f : together)
                sections.add(f);
            std::vector<double> x(300), y;
            for (double& v : x)
                v = unit(rng) - 0.5;
            y = x;
            const std::string what = std::string(chain) + " in runs of " + std::to_string(count);
            for (int i0 = 0; i0 < static_cast<int>(x.size()); i0 += count)
            {
                const int m = std::min(count, static_cast<int>(x.size()) - i0);
                // The reference sends the whole chunk through one section before the next, the
                // order that the combined run has to reproduce.
                for (IIRFilter& f : alone)
                    f.runBlock(x.data() + i0, m);
                sections.run(y.data() + i0, m);
            }
            for (size_t i = 0; i < x.size(); ++i)
                ASSERT_EQ(x[i], y[i]) << what << ", sample " << i;
            for (size_t i = 0; i < alone.size(); ++i)
            {
                EXPECT_EQ(alone[i].state[0], together[i].state[0]) << what << ", section " << i;
                EXPECT_EQ(alone[i].state[1], together[i].state[1]) << what << ", section " << i;
            }
        }
}
// Two cascades and a DC blocker, as the models' output filters; the stages
// of a fresh build glide in over their first sample.
struct OutputFilters
{
    // Entry i of the four arrays describes stage i, so the arrays of one cascade need equal
    // lengths.
    static constexpr int aNum[] = {1, 10, 12};
    static constexpr double aFreq[] = {30.0, 800.0, 5000.0};
    static constexpr double aQ[] = {1.0, 0.7, 1.0};
    static constexpr double aGain[] = {0.0, 6.0, -4.0};
    static constexpr int bNum[] = {11, 10};
    static constexpr double bFreq[] = {200.0, 2500.0};
    static constexpr double bQ[] = {1.0, 1.2};
    static constexpr double bGain[] = {3.0, -5.0};

    OutputFilters()
        : dc(makeDcBlocker(48000.0))
    {
        a.build(stageTable(aNum, aFreq, aQ, aGain), 48000.0, StageCascade::Start::gliding);
        b.build(stageTable(bNum, bFreq, bQ, bGain), 48000.0, StageCascade::Start::gliding);
    }

    StageCascade a, b;
    IIRFilter dc;
};

// Whatever glides, a CascadeRun gives the samples of running its parts one
// after another: then() ranges following their glides, fixed() ranges on
// their fixed coefficients even while they glide, the lone filter as it is.
// Covers fresh stages, a glide landing inside a chunk, and settled runs.
TEST(StageCascadeRun, GivesTheSamplesOfItsPartsOneAfterAnother)
{
    using Run = std::function<void(OutputFilters&, double*, int)>;
    struct Case
    {
        const char* name;
        Run helper, parts;
    };
    const Case cases[] = {
        {"then a, then b, dc",
         [](OutputFilters& f, double* x, int m) { CascadeRun(x, m).then(f.a).then(f.b).then(f.dc).run(); },
         [](OutputFilters& f, double* x, int m)
         {
             f.a.processEach(x, m);
             f.b.processEach(x, m);
             f.dc.runBlock(x, m);
         }},
        {"fixed a, then b", [](OutputFilters& f, double* x, int m) { CascadeRun(x, m).fixed(f.a).then(f.b).run(); },
         [](OutputFilters& f, double* x, int m)
         {
             f.a.runEach(x, m);
             f.b.processEach(x, m);
         }},
        {"then a 1..3, fixed a 0..1 after it, dc, fixed b",
         [](OutputFilters& f, double* x, int m)
         { CascadeRun(x, m).then(f.a, 1, 3).fixed(f.a, 0, 1).then(f.dc).fixed(f.b).run(); },
         [](OutputFilters& f, double* x, int m)
         {
             // The end of a range is exclusive: 1, 3 means stages 1 and 2 of the three. Stage 0
             // runs after them here, so the run must follow the order of the calls, not the stage
             // numbers.
             f.a.processEach(x, m, 1, 3);
             f.a.runEach(x, m, 0, 1);
             f.dc.runBlock(x, m);
             f.b.runEach(x, m);
         }},
    };
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> unit(-0.5, 0.5);
    for (const Case& c : cases)
    {
        // New filters for each case, so that the first chunk includes the fresh stages' one-sample
        // glide and no memory comes from the case before.
        OutputFilters helper, parts;
        std::vector<double> x(500), y;
        for (double& v : x)
            v = unit(rng);
        y = x;
        for (int i0 = 0, chunk = 0; i0 < static_cast<int>(x.size()); i0 += 64, ++chunk)
        {
            // Chunk 2 starts at sample 128. The 30-sample glide ends inside it at 158, the
            // 100-sample ones inside chunk 3 at 228, and from chunk 4 on all stages have settled.
            if (chunk == 2)
                for (OutputFilters* f : {&helper, &parts})
                {
                    f->a.glide(1, 10, 1200.0, 0.9, -3.0, 100);
                    f->b.glide(0, 11, 300.0, 1.0, -6.0, 100);
                    f->a.glide(0, 1, 60.0, 1.0, 0.0, 30);
                }
            const int m = std::min(64, static_cast<int>(x.size()) - i0);
            c.helper(helper, x.data() + i0, m);
            c.parts(parts, y.data() + i0, m);
        }
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_EQ(x[i], y[i]) << c.name << ", sample " << i;
        // Equal samples could hide a state that only matters in the next run, so the memories are
        // compared as well.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(helper.a[i].state[0], parts.a[i].state[0]) << c.name << ", stage " << i;
        EXPECT_EQ(helper.dc.state[0], parts.dc.state[0]) << c.name;
    }
}
} // namespace
