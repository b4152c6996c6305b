#pragma once

// Voicing of the VOX_AC30TBX model: stage groups (type code, Hz, q, dB) and
// waveshaper constants.

// Pre stage 0 is a first-order high-pass at 15 kHz: the bright input keeps
// only the top of the spectrum at full level.
namespace voicing::VOX_AC30TBX
{
inline constexpr int preNum[] = {1, 12, 10};
inline constexpr double preFreq[] = {15000.0, 1800.0, 8000.0};
inline constexpr double preQ[] = {1.0, 1.0, 0.8};
inline constexpr double preGain[] = {0.0, -8.0, 6.0};

// Both set by CUT before the first sample.
inline constexpr int postNum[] = {3, 12};
inline constexpr double postFreq[] = {20.0, 20.0};
inline constexpr double postQ[] = {1.0, 1.0};
inline constexpr double postGain[] = {0.0, 8.5};

// The tone stack at the oversampled rate, designed flat; TREBLE and BASS set
// stages 0 .. 2.
inline constexpr int eqNum[] = {12, 10, 11, 1};
inline constexpr double eqFreq[] = {5000.0, 400.0, 100.0, 20.0};
inline constexpr double eqQ[] = {1.0, 1.0, 1.0, 1.0};

inline constexpr int reviseNum[] = {10, 10, 12, 10, 10};
inline constexpr double reviseFreq[] = {100.0, 450.0, 5000.0, 1000.0, 800.0};
inline constexpr double reviseQ[] = {1.0, 0.5, 1.0, 1.1, 0.5};
inline constexpr double reviseGain[] = {7.0, 10.0, -8.0, -6.0, 3.0};

// clip[0]: tanh(21.42 * 0.5 R x) above zero, 0.82 tanh(26.19 * 0.5 R x) below.
inline constexpr double clip0Plus = 21.42;
inline constexpr double clip0Minus = 26.1858190709046;
inline constexpr double clip0NegativeScale = 0.82;
// clip[1]: three nested steps t := w tanh(k t) per side, as (w, k).
inline constexpr double clip1Plus[3][2] = {{0.802, 4.8254364089776}, {1.0, 60.0}, {1.0, 50.0}};
inline constexpr double clip1Minus[3][2] = {{1.0, 3.87}, {0.8, 60.0}, {1.0, 50.0}};

inline constexpr double interStageGain = 0.059584047; // applied negated
inline constexpr double outputGain = 0.25118864;
} // namespace voicing::VOX_AC30TBX
