#pragma once

// Voicing of the MARSHALL_SUPERBASS model: type codes, frequencies (Hz), q
// and gains (dB) of its stage groups and the laws its knobs design with.

inline constexpr int num_First[] = {0, 10};
inline constexpr double freq_First[] = {20500.0, 60.0};
inline constexpr double q_First[] = {1.0, 1.4};
inline constexpr double gain_First[] = {0.0, 0.0};

// Stages 2 and 3 follow the balance of the two volume knobs.
inline constexpr int num_Volume[] = {7, 11, 12};
inline constexpr double freq_Volume[] = {10.0, 1200.0, 1550.0};
inline constexpr double q_Volume[] = {0.65471, 1.0, 1.0};
inline constexpr double gain_Volume[] = {0.0, 0.0, 0.0};

// The tone stack at the oversampled rate; stages 2 to 4 follow the knobs.
inline constexpr int num_EQ[] = {7, 11, 10, 12, 12};
inline constexpr double freq_EQ[] = {9.0, 250.0, 522.1, 4264.7, 2500.0};
inline constexpr double q_EQ[] = {0.63, 1.0, 0.7, 1.0, 1.0};
inline constexpr double gain_EQ[] = {0.0, -5.5, -15.6, -4.9, 0.0};

// Stage 2 follows PRESENCE; stage 3 is limited to half the rate by its design.
inline constexpr int num_Presence[] = {11, 12, 6, 12};
inline constexpr double freq_Presence[] = {205.0, 305.28, 22000.0, 1500.0};
inline constexpr double q_Presence[] = {1.0, 1.0, 0.56, 1.0};
inline constexpr double gain_Presence[] = {-9.3, -4.96, 0.0, -6.0};

// Output gain (-15 dB).
inline constexpr double kSuperBassOutput = 0.177827941;

// The knob laws; each start row above is its law at the knobs' centre.
namespace superbass
{
inline double bassGain(double b) { return b * (-16.706 * b + 33.991) - 18.328; }
inline double middleFreq(double m, double t)
{
    return (77.582 * m - 161.13) * m + 749.01125 + ((408.73 * t - 532.33) * t - 167.56) * t;
}
inline double middleQ(double m, double t)
{
    return ((-2.0917 * m + 4.9401) * m - 4.2809) * m + 1.735475 + (0.1679 * t + 0.2129) * t;
}
inline double middleGain(double m) { return (-8.7364 * m + 21.145) * m - 23.96; }
inline double trebleFreq(double t) { return (2188.2 * t - 4147.3) * t + 5791.3; }
// The middle term's constant is added: so the law at the centre is the
// stage's start design (-4.9 dB), as every other law of the model is.
inline double trebleGain(double m, double t)
{
    return ((-10.42 * t + 25.195) * t - 14.875) +
           ((m * (-0.816 * m + 2.791) - 6.071) + 4.8795) * (t * (2.8 * t - 6.8) + 4.0);
}
inline double presenceFreq(double p) { return (440.67 * p - 863.95) * p + 627.09; }
inline double presenceGain(double p) { return 9.8279 * p - 9.8705; }
inline double driveGain(double v1, double v2)
{
    const double t = 0.5 * (v1 + v2);
    return t * (0.5757 * t + 0.399) + 0.0227;
}
} // namespace superbass
