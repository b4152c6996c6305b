#include "ReversDelay.h"

#include <algorithm>
#include <cstddef>
#include <emmintrin.h>
#include <type_traits>

namespace
{
void pingPongText(float value, char* text) { fxCopyText(text, value == 1.0f ? "PINGPONG" : "MONO"); }

constexpr FxParam kParams[] = {
    fxOnOff(),
    delayTimeParam(),
    fxKnob("Feedback", 0.471f),
    fxKnob("HiDamp", 0.55f),
    fxKnob("Balance", 0.72f),
    delayPingPongParam(pingPongText),
    delaySyncParam(),
    delayPatternParam(),
    delayUnusedParam("Muter", "mute", 0.5f, fxKnobText),
    delayUnusedParam("Hold", "hold", 0.5f, fxKnobText),
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("ReversDelay", kpmFourCC("RDLY"), kTable, 2, 2, 2, 2);

// Where a block's runs stand: the record's write, the backward read's
// counter and the ring's write.
struct Positions
{
    int record;
    int reverse;
    int ring;
};

// The segment the runs go through: its length, half point and window edge,
// and the ring's length.
struct Segment
{
    int length;
    int half;
    int edge;
    int ring;
};

// The next run from `at` (at most `remaining` samples): no position wraps in
// it and the window keeps one piece. `tap` is the ring's position half a
// segment behind its write.
struct Run
{
    int count;
    int tap;
    reverse::Piece piece;
};

inline Run runFrom(const Positions& at, const Segment& segment, int remaining)
{
    const int tap = kpm::fx::wrapIndex(at.ring - segment.half, segment.ring);
    const reverse::Piece piece = reverse::pieceAt(at.reverse, segment.length, segment.edge);
    const int count = std::min(
        {remaining, segment.length - at.record, piece.end - at.reverse, segment.ring - at.ring, segment.ring - tap});
    return {count, tap, piece};
}

// The positions after k samples of a run; true when the record wrapped.
inline bool advance(Positions& at, const Segment& segment, int k)
{
    at.reverse += k;
    if (at.reverse >= segment.length)
        at.reverse = 0;
    at.ring += k;
    if (at.ring >= segment.ring)
        at.ring = 0;
    at.record += k;
    if (at.record < segment.length)
        return false;
    at.record = 0;
    return true;
}

// A ramp's values at i and i + 1 in a packed pair; a steady ramp's pair is
// the same throughout and made once.
template <class Ramp> struct RampPairs
{
    explicit RampPairs(const Ramp& r)
        : ramp(r)
    {
    }
    __m128d at(int i) const { return _mm_set_pd(ramp.at(i + 1), ramp.at(i)); }

    Ramp ramp;
};

template <> struct RampPairs<SteadyRamp>
{
    explicit RampPairs(const SteadyRamp& r)
        : pair(_mm_set1_pd(r.value))
    {
    }
    __m128d at(int) const { return pair; }

    __m128d pair;
};

// Samples from .. to - 1 of the block outside a refill, run by run: each
// record sample takes the mono input plus the feedback of what it held
// through the shelf, the ring the record read backwards by the window (1.0
// on its flat piece, else the edge at its distance), and the outputs the
// windowed read or, on the right with ping-pong, the ring's read half a
// segment behind. Two samples at a time: the shelf and the record sample by
// sample, all else on packed doubles, each lane doing its sample's
// operations (the distances are whole numbers: a pair's second is exactly
// the first plus one). Out of line, so that the block's loop around it stays
// small; all runs in one call, so that the constants are set up once a
// block.
template <bool pingPong, class Feedback, class Damp, class Dry, class Wet>
[[gnu::noinline]] void echoRuns(const double* inL, const double* inR, const double* gain, double* outL, double* outR,
                                kpm::fx::DampingShelf& shelfState, const Feedback& feedbackRamp, const Damp& dampRamp,
                                const Dry& dryRamp, const Wet& wetRamp, int from, int to, double* rec, double* rev,
                                Positions& positions, const Segment& segmentIn, double curve)
{
    // Copies in locals: the stores could alias the originals.
    kpm::fx::DampingShelf shelf = shelfState;
    const Feedback feedback = feedbackRamp;
    const Damp damp = dampRamp;
    const Dry dry = dryRamp;
    const Wet wet = wetRamp;
    const Segment segment = segmentIn;
    Positions at = positions;
    const __m128d half = _mm_set1_pd(0.5);
    const __m128d one = _mm_set1_pd(1.0);
    const __m128d two = _mm_set1_pd(2.0);
    const __m128d q = _mm_set1_pd(curve);
    const RampPairs<Dry> dryPairs(dry);
    const RampPairs<Wet> wetPairs(wet);
    int i = from;
    // One run, the window's form held over it.
    const auto span = [&](auto edgeRun, int stop, double* slot, const double* backward, const double* tapIn,
                          double* ringOut, double distance)
    {
        constexpr bool edge = decltype(edgeRun)::value;
        // One sample as the pairs do it.
        const auto single = [&]
        {
            const double left = inL[i];
            const double right = inR[i];
            const double x = *backward;
            const double t = *tapIn;
            *slot = (left + right) * 0.5 + feedback.at(i) * shelf.process(*slot * 0.5, damp.at(i));
            const double w = edge ? reverse::edgeAt(distance, curve) : 1.0;
            const double wx = w * x;
            outL[i] = (dry.at(i) * left + wet.at(i) * wx) * gain[i];
            outR[i] = (dry.at(i) * right + wet.at(i) * (pingPong ? t : wx)) * gain[i];
            *ringOut = wx;
            ++i;
            ++slot;
            --backward;
            ++tapIn;
            ++ringOut;
            distance += 1.0;
        };
        // Where the backward read meets the record's writes (once a
        // segment) a pair's second read would be the sample its first
        // writes: that sample goes alone. It is the pair start at which
        // backward - 1 is slot.
        const std::ptrdiff_t meet = (backward - 1) - slot;
        const int alone = meet >= 0 && meet % 4 == 0 && meet / 2 < stop - i ? i + static_cast<int>(meet / 2) : stop;
        const auto pairs = [&](int pairsStop)
        {
            // The pair's distances side by side, both counted up by two.
            __m128d distances = _mm_set_pd(distance + 1.0, distance);
            for (; i + 1 < pairsStop; i += 2)
            {
                const __m128d left = _mm_loadu_pd(inL + i);
                const __m128d right = _mm_loadu_pd(inR + i);
                const __m128d m = _mm_mul_pd(_mm_add_pd(left, right), half);
                const __m128d backwards = _mm_loadu_pd(backward - 1);
                const __m128d x = _mm_shuffle_pd(backwards, backwards, 1);
                slot[0] = _mm_cvtsd_f64(m) + feedback.at(i) * shelf.process(slot[0] * 0.5, damp.at(i));
                slot[1] = _mm_cvtsd_f64(_mm_unpackhi_pd(m, m)) +
                          feedback.at(i + 1) * shelf.process(slot[1] * 0.5, damp.at(i + 1));
                __m128d w = one;
                if constexpr (edge)
                    w = _mm_add_pd(one, _mm_mul_pd(_mm_mul_pd(q, distances), distances));
                const __m128d wx = _mm_mul_pd(w, x);
                const __m128d dryPair = dryPairs.at(i);
                const __m128d wetPair = wetPairs.at(i);
                const __m128d g = _mm_loadu_pd(gain + i);
                const __m128d t = pingPong ? _mm_loadu_pd(tapIn) : wx;
                _mm_storeu_pd(outL + i, _mm_mul_pd(_mm_add_pd(_mm_mul_pd(dryPair, left), _mm_mul_pd(wetPair, wx)), g));
                _mm_storeu_pd(outR + i, _mm_mul_pd(_mm_add_pd(_mm_mul_pd(dryPair, right), _mm_mul_pd(wetPair, t)), g));
                _mm_storeu_pd(ringOut, wx);
                slot += 2;
                backward -= 2;
                tapIn += 2;
                ringOut += 2;
                distances = _mm_add_pd(distances, two);
            }
            distance = _mm_cvtsd_f64(distances);
        };
        pairs(alone);
        if (i < alone)
            single();
        if (alone < stop)
        {
            single();
            pairs(stop);
        }
        if (i < stop)
            single();
    };
    while (i < to)
    {
        const Run run = runFrom(at, segment, to - i);
        const int stop = i + run.count;
        double* const slot = rec + at.record;
        const double* const backward = rec + (segment.length - 1 - at.reverse);
        const double* const tapIn = rev + run.tap;
        double* const ringOut = rev + at.ring;
        const double distance = (at.reverse - run.piece.offset) + run.piece.shift;
        if (run.piece.flat)
            span(std::false_type{}, stop, slot, backward, tapIn, ringOut, distance);
        else
            span(std::true_type{}, stop, slot, backward, tapIn, ringOut, distance);
        advance(at, segment, run.count);
    }
    positions = at;
    shelfState = shelf;
}
} // namespace

ReversDelay::ReversDelay(audioMasterCallback audioMaster)
    : K_DelayFrame(audioMaster, kInfo)
{
    initPrograms();
}

void ReversDelay::prepare(double fs)
{
    time.prepare(fs);
    record.assign(static_cast<size_t>(time.maxDelay()), 0.0);
    reversed.assign(static_cast<size_t>(time.maxDelay()), 0.0);
    edge = std::max(1, static_cast<int>(fs * kWindowSeconds));
    windowEdge = edge;
    windowCurve = reverse::edgeCurve(windowEdge);
    shelf.reset(getIntegerRate() == 48000 ? 0.81 : 0.795);
    pingPong.reset(DelayTime::kMinSeconds * fs * 0.5);
    for (BlockRamp* r : {&feedback, &damp, &dry, &wet})
        r->reset(0.0, 0.0);
    segment = 0;
    half = 0;
    recordIndex = 0;
    reverseIndex = 0;
    ringIndex = 0;
    warmUp = true;
}

void ReversDelay::newLength(int length)
{
    // Every new length starts a fresh segment: the old record no longer
    // lines up with it.
    segment = std::clamp(length, 1, static_cast<int>(record.size()));
    half = segment / 2;
    windowEdge = reverse::usableEdge(segment, edge);
    windowCurve = reverse::edgeCurve(windowEdge);
    recordIndex = 0;
    reverseIndex = 0;
    ringIndex = 0;
    warmUp = true;
}

void ReversDelay::render(double** out, int n)
{
    if (changed(kFeedback))
        feedback.target = curveAt(feedbackCurve, param(kFeedback));
    if (changed(kHiDamp))
        damp.target = curveAt(dampCurve, param(kHiDamp));
    if (changed(kMix))
    {
        dry.target = curveAt(dryCurve, param(kMix));
        wet.target = curveAt(wetCurve, param(kMix));
    }
    updateTime();
    for (BlockRamp* r : {&feedback, &damp, &dry, &wet})
        r->begin(n);

    const bool pingPongOn = param(kPingPong) == 1.0f;
    const int ring = static_cast<int>(reversed.size());
    using yes = std::true_type;
    using no = std::false_type;
    const double curve = windowCurve;
    // The common block (all on the effect path outside a ping-pong
    // crossfade) runs in runs over which no position wraps, the record keeps
    // filling or not and the window keeps one piece, its positions as
    // pointers and the window's distance counted; settled ramps run as
    // constants. Any other block runs sample by sample, and so does a
    // segment of fewer than four samples (the runs take two samples at a
    // time; ping-pong reads one sample behind the ring's writes would come
    // before them).
    const auto run = [&](const auto& feedbackAt, const auto& dampAt, const auto& dryAt, const auto& wetAt, auto inRuns)
    {
        // The positions and the buffers in locals as well, for the same reason.
        int recordAt = recordIndex, reverseAt = reverseIndex, ringAt = ringIndex;
        bool filling = warmUp;
        const int length = segment, halfLength = half, edgeLength = windowEdge;
        double* const rec = record.data();
        double* const rev = reversed.data();
        double* const outL = out[0];
        double* const outR = out[1];
        const double* const inL = fxIn[0];
        const double* const inR = fxIn[1];
        if constexpr (decltype(inRuns)::value)
        {
            const Segment geometry{length, halfLength, edgeLength, ring};
            Positions at{recordAt, reverseAt, ringAt};
            int i = 0;
            // A refill, run by run, until the record wraps.
            while (i < n && filling)
            {
                const Run next = runFrom(at, geometry, n - i);
                const int end = i + next.count;
                double* slot = rec + at.record;
                double* ringOut = rev + at.ring;
                double distance = (at.reverse - next.piece.offset) + next.piece.shift;
                // Off the window's flat piece, its form and ping-pong held
                // over the run: each combination has its own loop. The
                // record takes the mono input, the ring and the wet signal
                // the windowed silence.
                const auto loop = [&](auto edgeRun, auto pingPongRun)
                {
                    for (; i < end; ++i)
                    {
                        const double g = blockGain[i];
                        const double left = inL[i];
                        const double right = inR[i];
                        const double x = 0.0;
                        const double t = 0.0;
                        *slot = (left + right) * 0.5;
                        const double w = decltype(edgeRun)::value ? reverse::edgeAt(distance, curve) : 1.0;
                        const double wx = w * x;
                        outL[i] = (dryAt.at(i) * left + wetAt.at(i) * wx) * g;
                        outR[i] = (dryAt.at(i) * right + wetAt.at(i) * (decltype(pingPongRun)::value ? t : wx)) * g;
                        *ringOut = wx;
                        ++slot;
                        ++ringOut;
                        distance += 1.0;
                    }
                };
                // On the window's flat piece (all of a refill of a long
                // segment) no sample depends on another: packed doubles. Its
                // windowed record is 1.0 x 0.0, the same on both sides.
                const auto fillFlat = [&]
                {
                    const int count = end - i;
                    double* const recordTo = slot;
                    double* const ringTo = ringOut;
#pragma GCC ivdep
                    for (int k = 0; k < count; ++k)
                    {
                        const int sample = i + k;
                        const double left = inL[sample];
                        const double right = inR[sample];
                        const double g = blockGain[sample];
                        const double wx = 1.0 * 0.0;
                        recordTo[k] = (left + right) * 0.5;
                        outL[sample] = (dryAt.at(sample) * left + wetAt.at(sample) * wx) * g;
                        outR[sample] = (dryAt.at(sample) * right + wetAt.at(sample) * wx) * g;
                        ringTo[k] = wx;
                    }
                    i = end;
                };
                const auto withPingPong = [&](auto edgeRun)
                {
                    if (pingPongOn)
                        loop(edgeRun, yes{});
                    else
                        loop(edgeRun, no{});
                };
                if (next.piece.flat)
                    fillFlat();
                else
                    withPingPong(yes{});
                if (advance(at, geometry, next.count))
                    filling = false;
            }
            // The rest of the block outside a refill, in one call.
            if (i < n)
            {
                const auto echo = [&](auto pingPongRun)
                {
                    echoRuns<decltype(pingPongRun)::value>(inL, inR, blockGain, outL, outR, shelf, feedbackAt, dampAt,
                                                           dryAt, wetAt, i, n, rec, rev, at, geometry, curve);
                };
                if (pingPongOn)
                    echo(yes{});
                else
                    echo(no{});
            }
            recordAt = at.record;
            reverseAt = at.reverse;
            ringAt = at.ring;
        }
        else
        {
            // The shelf and the crossfade in locals as well.
            kpm::fx::DampingShelf damping = shelf;
            kpm::fx::PingPongFade crossfade = pingPong;
            for (int i = 0; i < n; ++i)
            {
                const double g = blockGain[i];
                const double left = inL[i];
                const double right = inR[i];
                const double m = (left + right) * 0.5;
                double x = 0.0;
                double t = 0.0;
                double& slot = rec[static_cast<size_t>(recordAt)];
                if (!filling)
                {
                    x = rec[static_cast<size_t>(length - 1 - reverseAt)];
                    t = rev[static_cast<size_t>(kpm::fx::wrapIndex(ringAt - halfLength, ring))];
                    slot = m + feedbackAt.at(i) * damping.process(slot * 0.5, dampAt.at(i));
                }
                else
                    slot = m;
                if (++recordAt >= length)
                {
                    recordAt = 0;
                    filling = false;
                }
                const double wx = reverse::window(reverseAt, length, edgeLength) * x;
                if (effectPath(i))
                {
                    outL[i] = (dryAt.at(i) * left + wetAt.at(i) * wx) * g;
                    outR[i] = (dryAt.at(i) * right + wetAt.at(i) * crossfade.right(pingPongOn, wx, t)) * g;
                }
                else
                {
                    outL[i] = g * left;
                    outR[i] = g * right;
                    filling = true;
                    recordAt = 0;
                    reverseAt = 0;
                }
                rev[static_cast<size_t>(ringAt)] = wx;
                if (++reverseAt >= length)
                    reverseAt = 0;
                if (++ringAt >= ring)
                    ringAt = 0;
            }
            shelf = damping;
            pingPong = crossfade;
        }
        recordIndex = recordAt;
        reverseIndex = reverseAt;
        ringIndex = ringAt;
        warmUp = filling;
    };
    // A steady slice has one state throughout: its first says it.
    const bool effectOnly = steadyOver(n) ? effectPath(0) : kpm::fx::allOnEffectPath(blockState, n);
    if (!effectOnly || !pingPong.settled(pingPongOn) || half < 2)
        run(feedback, damp, dry, wet, no{});
    else if (feedback.moving() || damp.moving() || dry.moving() || wet.moving())
        run(feedback, damp, dry, wet, yes{});
    else
        run(SteadyRamp(feedback), SteadyRamp(damp), SteadyRamp(dry), SteadyRamp(wet), yes{});
    for (BlockRamp* r : {&feedback, &damp, &dry, &wet})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ReversDelay(audioMaster); }
