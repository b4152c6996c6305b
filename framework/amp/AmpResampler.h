#pragma once

#include "dsp/FifthOrderResampler.h"

#include <algorithm>

// The sets the single-class amps share (unity at 0 Hz, -3 dB near 6.48 kHz
// of the base rate): one for 48000 Hz at factor 7, one for every other rate
// at factor 8.
inline constexpr ResamplerCoefficients kAmpResampler48000 = {
    {4.8332211387, -9.3614466813, 9.0826314317, -4.4139531656, 0.85954336641},
    {2.9240486315e-06, -3.6467230335e-06, 2.6776616271e-06, 2.6776616271e-06, -3.6467230335e-06, 2.9240486315e-06}};
inline constexpr ResamplerCoefficients kAmpResamplerOther = {
    {4.841845695, -9.3932327092, 9.1265709496, -4.4409465392, 0.86575952956},
    {2.6825145427e-06, -3.682642479e-06, 2.5372545281e-06, 2.5372545281e-06, -3.682642479e-06, 2.6825145427e-06}};

// The largest oversampling factor a model may use.
constexpr int kMaxOversampling = 8;

// The oversampled section is run stage by stage over the factor's
// sub-samples of one base-rate sample: every stage still sees its samples in
// order, but the stages' recursions no longer wait for each other's latency.

// Raises one base-rate sample to factor sub-samples: the sample, then zeros.
inline void upsample(double x, int factor, FifthOrderResampler& up, double* sub) { up.raise(x, sub, factor); }

// Band-limits the shaped sub-samples and keeps the first of the group.
inline double downsample(const double* sub, int factor, FifthOrderResampler& down) { return down.lower(sub, factor); }

// The oversampled section may also run over the sub-samples of a chunk of
// base-rate samples at once, stage by stage: each stage still sees its
// samples in order. A chunk is at most kAmpChunk base-rate samples.
constexpr int kAmpChunk = 64;

// upsample() for count consecutive samples, into count x factor sub-samples.
inline void upsampleEach(const double* x, int count, int factor, FifthOrderResampler& up, double* sub)
{
    up.raiseEach(x, count, factor, sub);
}

// downsample() for count consecutive groups of factor sub-samples.
inline void downsampleEach(const double* sub, int count, int factor, FifthOrderResampler& down, double* out)
{
    down.lowerEach(sub, count, factor, out);
}

// Raises x[0 .. n) by the factor, runs section(sub, count, first) over the
// sub-samples of up to kAmpChunk samples at a time (first: the index of the
// chunk's first sample in x) and lowers them back into x.
template <typename Section>
void oversampleChunks(double* x, int n, int factor, FifthOrderResampler& up, FifthOrderResampler& down,
                      Section&& section)
{
    double sub[kAmpChunk * kMaxOversampling];
    for (int j0 = 0; j0 < n; j0 += kAmpChunk)
    {
        const int m = std::min(kAmpChunk, n - j0);
        upsampleEach(x + j0, m, factor, up, sub);
        section(sub, m * factor, j0);
        downsampleEach(sub, m, factor, down, x + j0);
    }
}
