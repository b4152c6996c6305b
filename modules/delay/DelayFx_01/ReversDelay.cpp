#include "ReversDelay.h"

#include <algorithm>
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

// The record and the ring over samples from .. to - 1 outside a refill,
// sample by sample: each record sample (from `slot` on) takes the mono
// input plus the feedback of what it held through the shelf, the ring (from
// `ringOut` on) the record read backwards (from `backward` down) by the
// window, 1.0 on its flat piece, else the edge at `distance` on. Returns
// the shelf after the run. Out of line with outputRun, which takes the
// outputs after it: each loop keeps its own values in registers. Without
// the straight-line vectorizer, which packs the shelf's two branches into
// the lanes of a register and then spends more on moving them between
// lanes than the packing saves.
template <bool edge, class Feedback, class Damp>
[[gnu::noinline, gnu::optimize("no-tree-slp-vectorize")]] kpm::fx::DampingShelf
echoRun(const double* inL, const double* inR, kpm::fx::DampingShelf shelf, const Feedback& feedbackRamp,
        const Damp& dampRamp, int from, int to, double* slot, const double* backward, double* ringOut, double distance,
        double curve)
{
    // Copies in locals: the record's and the ring's stores could alias the
    // originals.
    const Feedback feedback = feedbackRamp;
    const Damp damp = dampRamp;
    for (int i = from; i < to; ++i)
    {
        const double m = (inL[i] + inR[i]) * 0.5;
        const double x = *backward;
        *slot = m + feedback.at(i) * shelf.process(*slot * 0.5, damp.at(i));
        const double w = edge ? reverse::edgeAt(distance, curve) : 1.0;
        *ringOut = w * x;
        ++slot;
        --backward;
        ++ringOut;
        distance += 1.0;
    }
    return shelf;
}

// The outputs of samples from .. to - 1 after echoRun, from the ring's new
// samples wxs and, with ping-pong, its reads ts (by run sample). No sample
// depends on another's: packed doubles.
template <bool pingPong, class Dry, class Wet>
[[gnu::noinline]] void outputRun(const double* inL, const double* inR, const double* gain, double* outL, double* outR,
                                 const Dry& dryRamp, const Wet& wetRamp, int from, int to, const double* wxs,
                                 const double* ts)
{
    const Dry dry = dryRamp;
    const Wet wet = wetRamp;
#pragma GCC ivdep
    for (int at = from; at < to; ++at)
    {
        const double g = gain[at];
        const double wx = wxs[at - from];
        outL[at] = (dry.at(at) * inL[at] + wet.at(at) * wx) * g;
        outR[at] = (dry.at(at) * inR[at] + wet.at(at) * (pingPong ? ts[at - from] : wx)) * g;
    }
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
    // The shelf and the crossfade in locals: the line's stores could alias
    // their members.
    kpm::fx::DampingShelf damping = shelf;
    kpm::fx::PingPongFade crossfade = pingPong;
    using yes = std::true_type;
    using no = std::false_type;
    const double curve = reverse::edgeCurve(windowEdge);
    // The common block (all on the effect path outside a ping-pong
    // crossfade) runs in runs over which no position wraps, the record keeps
    // filling or not and the window keeps one piece, its positions as
    // pointers and the window's distance counted; settled ramps run as
    // constants. Any other block runs sample by sample, and so does a
    // segment of one sample (its ping-pong reads would land on the sample
    // the ring takes at the same time).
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
            for (int i = 0; i < n;)
            {
                const int tapAt = kpm::fx::wrapIndex(ringAt - halfLength, ring);
                const reverse::Piece piece = reverse::pieceAt(reverseAt, length, edgeLength);
                const int end = i + std::min({n - i, length - recordAt,
                                              reverse::pieceEnd(reverseAt, length, edgeLength) - reverseAt,
                                              ring - ringAt, ring - tapAt});
                double* slot = rec + recordAt;
                const double* const backward = rec + (length - 1 - reverseAt);
                const double* const tapIn = rev + tapAt;
                double* ringOut = rev + ringAt;
                double distance = (reverseAt - piece.offset) + piece.shift;
                // Filling off the window's flat piece, its form and ping-pong
                // held over the run: each combination has its own loop. The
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
                // Filling on the window's flat piece (all of a refill of a long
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
                        const int at = i + k;
                        const double left = inL[at];
                        const double right = inR[at];
                        const double g = blockGain[at];
                        const double wx = 1.0 * 0.0;
                        recordTo[k] = (left + right) * 0.5;
                        outL[at] = (dryAt.at(at) * left + wetAt.at(at) * wx) * g;
                        outR[at] = (dryAt.at(at) * right + wetAt.at(at) * wx) * g;
                        ringTo[k] = wx;
                    }
                    i = end;
                    slot += count;
                };
                const auto withPingPong = [&](auto edgeRun)
                {
                    if (pingPongOn)
                        loop(edgeRun, yes{});
                    else
                        loop(edgeRun, no{});
                };
                const auto withEdge = [&]
                {
                    if (piece.flat)
                        withPingPong(no{});
                    else
                        withPingPong(yes{});
                };
                // Outside a refill the record and the ring first, sample by
                // sample, then the outputs, which depend on no other
                // sample's: from the ring's new samples and, with
                // ping-pong, the ring's reads half a segment behind (at
                // least one sample: written before this run or earlier in
                // it, as they stand now).
                const auto echo = [&]
                {
                    const int start = i;
                    const double* const wxs = ringOut;
                    damping = piece.flat ? echoRun<false>(inL, inR, damping, feedbackAt, dampAt, i, end, slot, backward,
                                                          ringOut, distance, curve)
                                         : echoRun<true>(inL, inR, damping, feedbackAt, dampAt, i, end, slot, backward,
                                                         ringOut, distance, curve);
                    if (pingPongOn)
                        outputRun<true>(inL, inR, blockGain, outL, outR, dryAt, wetAt, start, end, wxs, tapIn);
                    else
                        outputRun<false>(inL, inR, blockGain, outL, outR, dryAt, wetAt, start, end, wxs, tapIn);
                    slot += end - i;
                    i = end;
                };
                if (filling && piece.flat)
                    fillFlat();
                else if (filling)
                    withEdge();
                else
                    echo();
                const int k = static_cast<int>(slot - (rec + recordAt));
                recordAt += k;
                if (recordAt >= length)
                {
                    recordAt = 0;
                    filling = false;
                }
                reverseAt += k;
                if (reverseAt >= length)
                    reverseAt = 0;
                ringAt += k;
                if (ringAt >= ring)
                    ringAt = 0;
            }
        }
        else
        {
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
        }
        recordIndex = recordAt;
        reverseIndex = reverseAt;
        ringIndex = ringAt;
        warmUp = filling;
    };
    if (!kpm::fx::allOnEffectPath(blockState, n) || !crossfade.settled(pingPongOn) || half < 1)
        run(feedback, damp, dry, wet, no{});
    else if (feedback.moving() || damp.moving() || dry.moving() || wet.moving())
        run(feedback, damp, dry, wet, yes{});
    else
        run(SteadyRamp(feedback), SteadyRamp(damp), SteadyRamp(dry), SteadyRamp(wet), yes{});
    shelf = damping;
    pingPong = crossfade;
    for (BlockRamp* r : {&feedback, &damp, &dry, &wet})
        r->end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster) { return new (std::nothrow) ReversDelay(audioMaster); }
