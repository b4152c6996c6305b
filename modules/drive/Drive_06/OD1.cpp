#include "OD1.h"

#include <cmath>

namespace tables = voicing::OD1;

namespace
{
constexpr StompParam kParams[] = {
    stompOnOff(),
    {"LEVEL", "", StompKind::Knob, 0.5f},
    {"DRIVE", "", StompKind::Knob, 0.5f},
};
constexpr StompParamTable kTable(kParams);
constexpr StompInfo kInfo = makeStompInfo("OD1", kpmFourCC("KOD1"), kTable);

// tanh(10 x) on -1..+1; the guard is the same formula one step beyond +1.
double curve(int i)
{
    const double e = std::exp(-0.001 * i);
    return (1.0 - e) / (1.0 + e);
}

} // namespace

OD1::OD1(audioMasterCallback audioMaster)
    : K_StompFrame(audioMaster, kInfo)
{
    initPrograms();
}

void OD1::prepare(double fs)
{
    const int rate = getIntegerRate();
    oversampler.setCoefficients(resamplerFor(rate, tables::resampler48k, tables::resamplerOther));
    oversampler.clear();
    memory = rate == 48000 ? tables::memory48k : tables::memoryOther;
    u = v = 0.0;
    clip = clipTableOf<curve>(4.0, -1.0, Clipper::kHalfSize + 1);
    level.reset(0.0, 0.0);
    lastLevel.reset();
    lastDrive.reset();
    first.build(stageTable(tables::firstNum, tables::firstFreq, tables::firstQ, tables::firstGain), fs);
    afterClipper.build(
        stageTable(tables::afterClipperNum, tables::afterClipperFreq, tables::afterClipperQ, tables::afterClipperGain),
        fs);
    dcBlock.reset(fs);
    dcBlock.add(1, 20.0, 1.0, 0.0);
}

// The clipper over a run of sub-samples (an even count): the recursion
// first, then the lookups (two at a time), then the sums in the order of one
// pass. The two memories run in the lanes of one packed register, a in the
// low one and b in the high one, each lane doing its scalar operations; the
// limit and gain of the input take two sub-samples at once. A difference is
// taken as the sum with the negated operand (x - y is x + (-y) exactly), so
// one packed addition serves both lanes.
void OD1::clipRun(double* sub, int count)
{
    static_assert(decltype(oversampler)::kFactor % 2 == 0, "runs of whole pairs");
    double shaped[kStompChunk * decltype(oversampler)::kFactor];
    const __m128d k = _mm_set1_pd(memory);
    const __m128d lo = _mm_set1_pd(-0.001), hi = _mm_set1_pd(0.00125), gain = _mm_set1_pd(400.0);
    const __m128d negateLow = _mm_set_pd(0.0, -0.0), negateHigh = _mm_set_pd(-0.0, 0.0);
    __m128d ab = _mm_set_pd(v, u);
    // (a1, b1) with a1 = (a - c) k + c and b1 = c + (b + c) k.
    const auto step = [k, negateLow](__m128d state, __m128d c)
    { return _mm_add_pd(_mm_mul_pd(_mm_add_pd(state, _mm_xor_pd(c, negateLow)), k), c); };
    // (a + a1, b1 - b): the pass's output and the lookup's input (the lookup
    // clamps to -1 .. +1 itself).
    const auto outputs = [negateHigh](__m128d state, __m128d next)
    { return _mm_add_pd(next, _mm_xor_pd(state, negateHigh)); };
    for (int r = 0; r < count; r += 2)
    {
        const __m128d c = _mm_mul_pd(limitPair(_mm_loadu_pd(sub + r), lo, hi), gain);
        const __m128d next0 = step(ab, _mm_unpacklo_pd(c, c));
        const __m128d next1 = step(next0, _mm_unpackhi_pd(c, c));
        const __m128d out0 = outputs(ab, next0), out1 = outputs(next0, next1);
        _mm_storeu_pd(sub + r, _mm_unpacklo_pd(out0, out1));
        _mm_storeu_pd(shaped + r, _mm_unpackhi_pd(out0, out1));
        ab = next1;
    }
    _mm_storel_pd(&u, ab);
    _mm_storeh_pd(&v, ab);
    Clipper::lookupEach(clip->data(), shaped, count);
    for (int r = 0; r < count; ++r)
        sub[r] = sub[r] + shaped[r];
}

void OD1::render(double** in, double** out, int n)
{
    const float levelValue = values[kLevel];
    const float drive = values[kDrive];
    if (lastLevel.changed(levelValue))
        level.target = levelCurve.editProcessing(levelValue);
    if (lastDrive.changed(drive))
    {
        const double d = drive;
        first.glide(1, 10, 7745.9 - 4656.3 * d + 1630.8 * d * d, 0.0936 + 0.0541 * d,
                    25.985 + 38.803 * d - 19.616 * d * d, n);
    }
    level.begin(n);
    // The filters run over chunks of the block (each still sees its samples
    // in order); the stages after the clipper never glide and run as one
    // chain of sections.
    SectionChain outputChain;
    afterClipper.addTo(outputChain, 0, afterClipper.size());
    dcBlock.addTo(outputChain, 0, dcBlock.size());
    double wet[kStompChunk];
    for (int i0 = 0; i0 < n; i0 += kStompChunk)
    {
        const int count = std::min(kStompChunk, n - i0);
        std::copy(in[0] + i0, in[0] + i0 + count, wet);
        first.processEach(wet, count);
        for (int j = 0; j < count; ++j)
            wet[j] = wet[j] * tables::inputGain;
        oversampler.processEach(wet, count, [this](double* sub, int runLength) { clipRun(sub, runLength); });
        outputChain.run(wet, count);
        mixChunk(out[0] + i0, wet, level, 1.0, in[0] + i0, i0, count);
    }
    level.end();
    lastLevel.store(levelValue);
    lastDrive.store(drive);
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) OD1(audioMaster); }
