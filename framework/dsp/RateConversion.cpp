/*
 * Turns a host rate into everything the two rate stages need: a filter set, a factor, an internal
 * rate and an output gain. A call to select() with a new rate stores hostRate first, because the
 * pass-through test and the table lookup both depend on it, then fills the other fields and clears
 * the filter memory. Rates end up as pass-through, converted or silent.
 */
#include "dsp/RateConversion.h"

#include "module/ModulePolicy.h"

namespace kpm::dsp
{
namespace
{
// Each set is laid out as step() indexes it; the eleven feed-forward values from index 10 on
// mirror around index 15.
constexpr double k88200[RateConversion::kNumCoefficients] = {
    3.5541294985,   -8.2806547576,  13.379782468,   -16.619582719,   16.082375353,    -12.255197845,   7.2352839123,
    -3.1888515244,  0.96032636371,  -0.15709016965, 0.0010249840423, 0.0057008252531, 0.017115759331,  0.034699025674,
    0.051792897074, 0.058984865766, 0.051792897074, 0.034699025674,  0.017115759331,  0.0057008252531, 0.0010249840423};
constexpr double k96000[RateConversion::kNumCoefficients] = {
    3.6317111717,   -8.52086662,     13.860322666,    -17.270239735,  16.739779126,     -12.750785259,
    7.5114851941,   -3.296226265,    0.98585281336,   -0.15934970915, 0.00097408416237, 0.0053496061004,
    0.015946557737, 0.032177018492,  0.04790266538,   0.054507638756, 0.04790266538,    0.032177018492,
    0.015946557737, 0.0053496061004, 0.00097408416237};
constexpr double k192000[RateConversion::kNumCoefficients] = {
    7.9234041078,     -29.308163456,     66.435899225,     -101.9908367,      110.64362453,     -85.822073253,
    46.97508937,      -17.362014509,     3.9136577919,     -0.40883300647,    2.5257479276e-05, -2.5918970816e-05,
    7.4486483428e-05, -2.8478290013e-05, 7.7589911531e-05, -8.3213257547e-06, 7.7589911531e-05, -2.8478290013e-05,
    7.4486483428e-05, -2.5918970816e-05, 2.5257479276e-05};
} // namespace

// Null also comes back for 44100 and 48000, which need no filter, so null alone does not mean
// unsupported.
const double* rateFilterCoefficients(int hostRate)
{
    switch (hostRate)
    {
    case 88200:
        return k88200;
    case 96000:
        return k96000;
    case 192000:
        return k192000;
    default:
        return nullptr;
    }
}

bool RateConversion::isSupported() const { return isPassThrough() || rateFilterCoefficients(hostRate) != nullptr; }

void RateConversion::clear()
{
    for (auto& channel : state)
        for (double& s : channel)
            s = 0.0;
    phase = 0;
}

bool RateConversion::select(float rate, bool gainIsFactor)
{
    if (static_cast<double>(rate) == lastRate)
        return false;
    lastRate = rate;
    // Only a rate a module can prepare for is converted to an integer (NaN,
    // infinities and huge values have none); every other rate is silent.
    const bool usable = kpm::usableSampleRate(rate);
    hostRate = usable ? static_cast<int>(rate) : 0;
    const double* set = rateFilterCoefficients(hostRate);
    // Without a set the coefficients become zero, so no earlier filter stays behind.
    for (int i = 0; i < kNumCoefficients; ++i)
        coef[i] = set != nullptr ? set[i] : 0.0;
    if (isPassThrough())
    {
        factor = 1;
        internalRate = static_cast<float>(hostRate);
        outputGain = 1.0;
    }
    else if (set != nullptr)
    {
        // 192000 / 4 and 96000 / 2 give 48000; 88200 / 2 gives 44100.
        factor = hostRate == 192000 ? 4 : 2;
        internalRate = hostRate == 88200 ? 44100.0f : 48000.0f;
        // Stuffing zeros leaves one real sample in `factor`, which cuts the level to 1 / factor;
        // the gain restores it.
        outputGain = gainIsFactor ? factor : 1.0;
    }
    else
    {
        factor = 1;
        internalRate = usable ? rate : 0.0f;
        outputGain = 0.0;
    }
    // State built up under the old coefficients must not feed the new filter.
    clear();
    return true;
}
} // namespace kpm::dsp
