#pragma once

// One-pole complementary crossovers of the microphone's room model.
//
// A split takes a half-scaled input v and gives a low band at full scale and
// the rest at half scale again, ready for the next split:
//   low-pass state   L[n] = (L[n-1] - v) xo + v,   low band  L[n-1] + L[n]
//   companion state  H[n] = v + (H[n-1] + v) xo,   upper half (H[n] - H[n-1]) / 2
// In z, low = 2v (1 - xo)(1 + 1/z) / (2 (1 - xo/z)) and upper = 2v minus that,
// so the low band and twice the upper half add up to 2v: a chain of splits
// hands back its input when every band weight is 1.
class OnePoleSplit
{
public:
    void setCoefficient(double coefficient) { xo = coefficient; }
    void clear() { low = high = 0.0; }

    // Returns the low band; upperHalf gets the rest at half scale.
    double split(double v, double& upperHalf)
    {
        const double lowNew = (low - v) * xo + v;
        const double highNew = v + (high + v) * xo;
        const double band = low + lowNew;
        upperHalf = 0.5 * (highNew - high);
        low = lowNew;
        high = highNew;
        return band;
    }

private:
    double xo = 0.0;
    double low = 0.0;
    double high = 0.0;
};

// `Bands` bands from Bands - 1 splits in a row: band i is the low band of
// split i, the last band twice the last upper half.
template <int Bands> class BandSplitter
{
public:
    static_assert(Bands >= 2, "a splitter makes at least two bands");

    void setCoefficients(const double* xo)
    {
        for (int i = 0; i < Bands - 1; ++i)
            splits[i].setCoefficient(xo[i]);
    }
    void clear()
    {
        for (OnePoleSplit& s : splits)
            s.clear();
    }

    // v is the half-scaled input; the bands sum to 2v.
    void run(double v, double* bands)
    {
        for (int i = 0; i < Bands - 1; ++i)
            bands[i] = splits[i].split(v, v);
        bands[Bands - 1] = 2.0 * v;
    }

private:
    OnePoleSplit splits[Bands - 1];
};
