#pragma once

#include <array>
#include <cstdint>
#include <emmintrin.h>
#include <type_traits>
#include <utility>

// A filter design request, filled by the caller. The design writes its
// corrections of q and freq back into it. Packed: the int is followed
// directly by the first double.
#pragma pack(push, 1)
struct filterPrm_tag
{
    int type;     // design code: 0..12 sections, any other code the smoother
    double freq;  // Hz: corner or centre
    double freq2; // Hz: lower band edge (types 4, 5)
    double freq3; // Hz: upper band edge (types 4, 5)
    double q;     // quality or resonance (types 6..10)
    double gain;  // dB (types 10..12)
    double fs;    // Hz: the rate the filter runs at
};
#pragma pack(pop)
static_assert(sizeof(filterPrm_tag) == 52, "the design request is packed");

namespace kpm::dsp
{
// The filter's own value of pi (two units in the last place above M_PI).
constexpr double kFilterPi = 3.141592653589794;

// One designed section: coefficients c0..c4 and how they are run.
struct FilterDesign
{
    double coef[5] = {};
    int order = 1; // 1 or 2
    int form = 1;  // 0 = one-pole smoother, otherwise transposed direct form II
};

// True for the codes 0..12 (sections); every other code is the smoother.
// Only the low 16 bits of a code count.
bool isSectionType(int type);

// Highest design frequency as a fraction of the rate: just below half the
// rate, where tan(pi f / fs) would put the poles on the unit circle.
constexpr double kMaxFrequencyRatio = 0.4995;

// Corrects the request in place: q not above 0 becomes 1.0; freq not above 0
// becomes 20 Hz, then at most kMaxFrequencyRatio x fs.
void correctFilterRequest(filterPrm_tag& prm);

// Coefficients for an already corrected request. Band edges are limited to
// 0..kMaxFrequencyRatio x fs here (not in the request); a rate that is not positive designs a
// plain pass-through.
FilterDesign designFilter(const filterPrm_tag& prm, double pi = kFilterPi);

// Weight w of the one-pole smoother y = (1 - w) x + w y1 whose power response
// at f is 0.5011872337 (-3 dB).
double smootherWeight(double f, double fs, double pi = kFilterPi);
} // namespace kpm::dsp

// A first- or second-order section (or a one-pole smoother) that filters one
// sample at a time in place and can glide to a new design over n samples.
class IIRFilter
{
public:
    explicit IIRFilter(filterPrm_tag* prm);
    virtual ~IIRFilter();

    // Designs at once; a change of type clears the memory.
    void FDexcute(filterPrm_tag* prm);
    // Glides from the coefficients now designed to the new design over n
    // samples; n < 1 designs at once.
    void ipFDexcute(filterPrm_tag* prm, int n);
    void refresh()
    {
        state[0] = 0.0;
        state[1] = 0.0;
    }

    void iirProcessing(double* sample) { run(coef, sample); }

    void ipIirProcessing(double* sample)
    {
        double e[5];
        for (int i = 0; i < 5; ++i)
            e[i] = rampStart[i] + rampStep[i] * rampPos;
        run(e, sample);
        if (rampPos == rampLength)
        {
            for (int i = 0; i < 5; ++i)
            {
                rampStart[i] = coef[i];
                rampStep[i] = 0.0;
            }
            rampPos += 1.0;
        }
        else if (rampPos < rampLength)
        {
            rampPos += 1.0;
        }
    }

    // iirProcessing over count consecutive samples in place, with the
    // coefficients and the state held in registers for the whole run (the
    // samples' memory may not alias the filter's). A first-order section
    // skips its products by the zero coefficients c1 and c4: they add only a
    // zero to s0, which leaves every nonzero value as it was (at most the sign
    // of an exactly zero state can differ, and only in exact silence).
    void runBlock(double* x, int count)
    {
        if (count <= 0)
            return;
        const double c0 = coef[0], c1 = coef[1], c2 = coef[2], c3 = coef[3], c4 = coef[4];
        double s0 = state[0], s1 = state[1];
        if (form == 0)
        {
            for (int r = 0; r < count; ++r)
            {
                s0 = c0 * x[r] + c2 * s0;
                x[r] = s0;
            }
            state[0] = s0;
            return;
        }
        if (c1 == 0.0 && c4 == 0.0)
        {
            // The first sample still adds the s1 left by an earlier design.
            double in = x[0];
            double y = c2 * in + s0;
            s0 = c3 * in + c0 * y + s1;
            x[0] = y;
#pragma GCC unroll 2
            for (int r = 1; r < count; ++r)
            {
                in = x[r];
                y = c2 * in + s0;
                s0 = c3 * in + c0 * y;
                x[r] = y;
            }
            state[0] = s0;
            state[1] = c4 * in + c1 * y;
            return;
        }
        // (s0, s1) in one packed register: both new states are a product
        // of the input plus one of the output plus the old s1 (or -0, which
        // adds nothing to any value).
        const __m128d c34 = _mm_set_pd(c4, c3), c01 = _mm_set_pd(c1, c0), vc2 = _mm_set_sd(c2);
        const __m128d minusZero = _mm_set1_pd(-0.0);
        __m128d s = _mm_set_pd(s1, s0);
#pragma GCC unroll 2
        for (int r = 0; r < count; ++r)
        {
            const __m128d in = _mm_set1_pd(x[r]);
            const __m128d y = _mm_add_sd(_mm_mul_sd(vc2, in), s);
            const __m128d yy = _mm_castsi128_pd(_mm_shuffle_epi32(_mm_castpd_si128(y), 0x44));
            s = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c34, in), _mm_mul_pd(c01, yy)), _mm_unpackhi_pd(s, minusZero));
            x[r] = _mm_cvtsd_f64(y);
        }
        _mm_storel_pd(state, s);
        _mm_storeh_pd(state + 1, s);
    }

    // ipIirProcessing over count consecutive samples in place, its glide
    // position and state in registers.
    void rampBlock(double* x, int count)
    {
        double s0 = state[0], s1 = state[1];
        double pos = rampPos;
        const double length = rampLength;
        if (pos > length)
        {
            // Past the landing the position no longer moves, so every
            // sample's coefficients are the same: worked out once.
            double e[5];
            for (int i = 0; i < 5; ++i)
                e[i] = rampStart[i] + rampStep[i] * pos;
            if (form == 0)
                for (int r = 0; r < count; ++r)
                {
                    s0 = e[0] * x[r] + e[2] * s0;
                    x[r] = s0;
                }
            else
                for (int r = 0; r < count; ++r)
                {
                    const double in = x[r];
                    const double y = e[2] * in + s0;
                    s0 = e[3] * in + e[0] * y + s1;
                    s1 = e[4] * in + e[1] * y;
                    x[r] = y;
                }
            state[0] = s0;
            state[1] = s1;
            return;
        }
        for (int r = 0; r < count; ++r)
        {
            double e[5];
            for (int i = 0; i < 5; ++i)
                e[i] = rampStart[i] + rampStep[i] * pos;
            const double in = x[r];
            if (form == 0)
            {
                s0 = e[0] * in + e[2] * s0;
                x[r] = s0;
            }
            else
            {
                const double y = e[2] * in + s0;
                s0 = e[3] * in + e[0] * y + s1;
                s1 = e[4] * in + e[1] * y;
                x[r] = y;
            }
            if (pos == length)
            {
                for (int i = 0; i < 5; ++i)
                {
                    rampStart[i] = coef[i];
                    rampStep[i] = 0.0;
                }
                pos += 1.0;
            }
            else if (pos < length)
            {
                pos += 1.0;
            }
        }
        state[0] = s0;
        state[1] = s1;
        rampPos = pos;
    }

    int getType() const { return type; }
    int getOrder() const { return order; }
    int getForm() const { return form; }

    // c0 = -a1, c1 = -a2, c2 = b0, c3 = b1, c4 = b2 (smoother: c0 = 1 - w, c2 = w).
    double coef[5] = {};
    double rampStart[5] = {};
    double rampStep[5] = {};
    // s0, s1 of the transposed direct form; s0 alone for the smoother.
    double state[2] = {};

private:
    void run(const double* c, double* sample)
    {
        const double x = *sample;
        if (form == 0)
        {
            const double y = c[0] * x + c[2] * state[0];
            state[0] = y;
            *sample = y;
            return;
        }
        const double y = c[2] * x + state[0];
        state[0] = c[3] * x + c[0] * y + state[1];
        state[1] = c[4] * x + c[1] * y;
        *sample = y;
    }

    double pi = kpm::dsp::kFilterPi;
    int16_t type = 0;
    int16_t prevType = -1;
    int order = 1;
    int form = 1;
    double rampPos = 0.0;
    double rampLength = 0.0;
};

// A section's fixed coefficients and state in locals for a loop that runs it
// one sample at a time among other work: plain values the compiler keeps in
// registers for the whole loop (a copy of the filter itself, with its virtual
// destructor, stays in memory and stores and reloads its state on every
// sample). The same arithmetic as iirProcessing (transposed direct form,
// every product kept); store() puts the state back.
struct SectionInRegisters
{
    explicit SectionInRegisters(const IIRFilter& f)
        : c0(f.coef[0])
        , c1(f.coef[1])
        , c2(f.coef[2])
        , c3(f.coef[3])
        , c4(f.coef[4])
        , s0(f.state[0])
        , s1(f.state[1])
    {
    }
    double operator()(double x)
    {
        const double y = c2 * x + s0;
        s0 = c3 * x + c0 * y + s1;
        s1 = c4 * x + c1 * y;
        return y;
    }
    void store(IIRFilter& f) const
    {
        f.state[0] = s0;
        f.state[1] = s1;
    }

    double c0, c1, c2, c3, c4;
    double s0, s1;
};

// The one-pole smoother's form (form 0) in the same way: y = c0 x + c2 y1.
struct SmootherInRegisters
{
    explicit SmootherInRegisters(const IIRFilter& f)
        : c0(f.coef[0])
        , c2(f.coef[2])
        , s0(f.state[0])
    {
    }
    double operator()(double x) { return driven(c0 * x); }
    // operator() for an input x whose product c0 x the caller already holds
    // (an input that stays put for many samples needs it once).
    double driven(double c0x)
    {
        s0 = c0x + c2 * s0;
        return s0;
    }
    void store(IIRFilter& f) const { f.state[0] = s0; }

    double c0, c2;
    double s0;
};

// a's value in the low lane, b's in the high one.
inline __m128d packedPair(double a, double b) { return _mm_set_pd(b, a); }
// The lanes' states back into sections a (low lane) and b (high lane).
inline void keepPackedStates(__m128d s0, __m128d s1, IIRFilter& a, IIRFilter& b)
{
    _mm_storel_pd(&a.state[0], s0);
    _mm_storeh_pd(&b.state[0], s0);
    _mm_storel_pd(&a.state[1], s1);
    _mm_storeh_pd(&b.state[1], s1);
}

// Runs section a and then section b (both transposed direct form, on their
// fixed coefficients) over count consecutive samples in place, the two in
// the lanes of the baseline instruction set's packed doubles: b runs one
// sample behind a, on the sample a has just given. Each lane does its
// section's scalar operations in their order, so the samples are the same as
// a.runBlock then b.runBlock. The samples come from in and go to out
// (which may be in).
inline void runSectionPair(IIRFilter& a, IIRFilter& b, const double* in, double* out, int count)
{
    if (count <= 0)
        return;
    const __m128d c0 = packedPair(a.coef[0], b.coef[0]), c1 = packedPair(a.coef[1], b.coef[1]);
    const __m128d c2 = packedPair(a.coef[2], b.coef[2]), c3 = packedPair(a.coef[3], b.coef[3]);
    const __m128d c4 = packedPair(a.coef[4], b.coef[4]);
    __m128d s0 = packedPair(a.state[0], b.state[0]), s1 = packedPair(a.state[1], b.state[1]);
    // First sample: a alone; b's lane keeps its state.
    __m128d v = _mm_set_sd(in[0]);
    __m128d y = _mm_add_pd(_mm_mul_pd(c2, v), s0);
    __m128d n0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, v), _mm_mul_pd(c0, y)), s1);
    __m128d n1 = _mm_add_pd(_mm_mul_pd(c4, v), _mm_mul_pd(c1, y));
    s0 = _mm_move_sd(s0, n0);
    s1 = _mm_move_sd(s1, n1);
#pragma GCC unroll 2
    for (int r = 1; r < count; ++r)
    {
        // a takes sample r, b the sample a gave for r - 1.
        v = _mm_unpacklo_pd(_mm_load_sd(in + r), y);
        y = _mm_add_pd(_mm_mul_pd(c2, v), s0);
        s0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, v), _mm_mul_pd(c0, y)), s1);
        s1 = _mm_add_pd(_mm_mul_pd(c4, v), _mm_mul_pd(c1, y));
        _mm_storeh_pd(out + r - 1, y);
    }
    // Last sample: b alone; a's lane keeps its state.
    v = _mm_unpacklo_pd(_mm_setzero_pd(), y);
    y = _mm_add_pd(_mm_mul_pd(c2, v), s0);
    n0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, v), _mm_mul_pd(c0, y)), s1);
    n1 = _mm_add_pd(_mm_mul_pd(c4, v), _mm_mul_pd(c1, y));
    s0 = _mm_move_sd(n0, s0);
    s1 = _mm_move_sd(n1, s1);
    _mm_storeh_pd(out + count - 1, y);
    keepPackedStates(s0, s1, a, b);
}
inline void runSectionPair(IIRFilter& a, IIRFilter& b, double* x, int count) { runSectionPair(a, b, x, x, count); }

// Runs section a over xa and section b over xb (both transposed direct
// form, on their fixed coefficients; count samples each, in place) side by
// side in the two lanes of packed doubles. Each lane does its section's
// scalar operations in their order, every product kept: the samples of
// iirProcessing on each.
// One sample of runSectionsSideBySide (section a's sample in the low lane, b's
// in the high one), the states in registers for loops that take the samples
// from elsewhere; store() puts them back.
struct SectionsSideBySide
{
    SectionsSideBySide(const IIRFilter& a, const IIRFilter& b)
        : c0(packedPair(a.coef[0], b.coef[0]))
        , c1(packedPair(a.coef[1], b.coef[1]))
        , c2(packedPair(a.coef[2], b.coef[2]))
        , c3(packedPair(a.coef[3], b.coef[3]))
        , c4(packedPair(a.coef[4], b.coef[4]))
        , s0(packedPair(a.state[0], b.state[0]))
        , s1(packedPair(a.state[1], b.state[1]))
    {
    }
    __m128d operator()(__m128d in)
    {
        const __m128d y = _mm_add_pd(_mm_mul_pd(c2, in), s0);
        s0 = _mm_add_pd(_mm_add_pd(_mm_mul_pd(c3, in), _mm_mul_pd(c0, y)), s1);
        s1 = _mm_add_pd(_mm_mul_pd(c4, in), _mm_mul_pd(c1, y));
        return y;
    }
    void store(IIRFilter& a, IIRFilter& b) const { keepPackedStates(s0, s1, a, b); }

    __m128d c0, c1, c2, c3, c4;
    __m128d s0, s1;
};

inline void runSectionsSideBySide(IIRFilter& a, double* xa, IIRFilter& b, double* xb, int count)
{
    SectionsSideBySide sections(a, b);
#pragma GCC unroll 4
    for (int r = 0; r < count; ++r)
    {
        const __m128d y = sections(_mm_loadh_pd(_mm_load_sd(xa + r), xb + r));
        _mm_storel_pd(xa + r, y);
        _mm_storeh_pd(xb + r, y);
    }
    sections.store(a, b);
}

namespace kpm::dsp
{
// Runs n sections in transposed direct form (form != 0, on their fixed
// coefficients) one after the other over count consecutive samples in
// place, with the same samples as running each one's runBlock in turn (up
// to the sign of an exact zero, as runSectionPair). Up to ten sections go
// through one loop.
void runSections(IIRFilter* const* f, int n, double* x, int count);

using SectionRunner = void (*)(IIRFilter* const* f, int n, double* x, int count);
// The runner runSections would run the n sections through in one call, for
// callers that run the same sections on fixed coefficients many times:
// nullptr where it would take more than one runner or a lane map. Holds as
// long as the coefficients stay and the first-order sections' s1 stays zero,
// as their runs leave it.
SectionRunner sectionRunner(IIRFilter* const* f, int n);
} // namespace kpm::dsp
