#pragma once

// What the bass-amp tests share beyond the amp test helpers: the tanh curves
// of their waveshapers and the resampling sets several models use.

#include "../../amp/common/AmpTestSupport.h"

namespace bassamptest
{
using namespace amptest;

// s+ tanh(d+ x) above zero, -s- tanh(d- |x|) below.
struct TanhCurve
{
    double sPlus, dPlus, sMinus, dMinus;
    double operator()(double x) const
    {
        return x >= 0.0 ? sPlus * std::tanh(dPlus * x) : -sMinus * std::tanh(dMinus * -x);
    }
    double slope() const { return chordSlopes(*this).mean(); }
};

inline constexpr Fifth kTweed48000 = {
    {4.3340205266, -7.6863338537, 6.9585653542, -3.2117410641, 0.60412218845},
    {7.9436823833e-05, 0.0002311408766, 0.00037284656245, 0.00037284656245, 0.0002311408766, 7.9436823833e-05}};
inline constexpr Fifth kTweedOther = {
    {4.3724453427, -7.8055159894, 7.0990889142, -3.2858647219, 0.61876405319},
    {6.6396688505e-05, 0.00018318063956, 0.00029162325912, 0.00029162325912, 0.00018318063956, 6.6396688505e-05}};

// The frequencies the small-signal gains are read at.
inline constexpr double kBassTestFrequencies[] = {100.0, 1000.0, 3000.0};

inline std::unique_ptr<kpmtest::Module> make(const char* type, float rate = 44100.0f, int block = 256)
{
    auto m = open(type, rate, block);
    return m && m->object ? std::move(m) : nullptr;
}

// Largest magnitude of out[from ..].
inline double peakFrom(const std::vector<double>& out, size_t from)
{
    double peak = 0.0;
    for (size_t i = from; i < out.size(); ++i)
        peak = std::max(peak, std::fabs(out[i]));
    return peak;
}
} // namespace bassamptest
