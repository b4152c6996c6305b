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
    // A block all on the effect path outside a ping-pong crossfade (the
    // common block) runs without their branches, and with settled ramps as
    // constants.
    const auto run = [&](const auto& feedbackAt, const auto& dampAt, const auto& dryAt, const auto& wetAt, auto plain)
    {
        constexpr bool steady = decltype(plain)::value;
        for (int i = 0; i < n; ++i)
        {
            const double g = blockGain[i];
            const double left = fxIn[0][i];
            const double right = fxIn[1][i];
            const double m = (left + right) * 0.5;
            double x = 0.0;
            double t = 0.0;
            double& slot = record[static_cast<size_t>(recordIndex)];
            if (!warmUp)
            {
                x = record[static_cast<size_t>(segment - 1 - reverseIndex)];
                t = reversed[static_cast<size_t>(kpm::fx::wrapIndex(ringIndex - half, ring))];
                slot = m + feedbackAt.at(i) * damping.process(slot * 0.5, dampAt.at(i));
            }
            else
                slot = m;
            if (++recordIndex >= segment)
            {
                recordIndex = 0;
                warmUp = false;
            }
            const double wx = reverse::window(reverseIndex, segment, windowEdge) * x;
            if (steady)
            {
                out[0][i] = (dryAt.at(i) * left + wetAt.at(i) * wx) * g;
                out[1][i] = (dryAt.at(i) * right + wetAt.at(i) * (pingPongOn ? t : wx)) * g;
            }
            else if (effectPath(i))
            {
                out[0][i] = (dryAt.at(i) * left + wetAt.at(i) * wx) * g;
                out[1][i] = (dryAt.at(i) * right + wetAt.at(i) * crossfade.right(pingPongOn, wx, t)) * g;
            }
            else
            {
                out[0][i] = g * left;
                out[1][i] = g * right;
                warmUp = true;
                recordIndex = 0;
                reverseIndex = 0;
            }
            reversed[static_cast<size_t>(ringIndex)] = wx;
            if (++reverseIndex >= segment)
                reverseIndex = 0;
            if (++ringIndex >= ring)
                ringIndex = 0;
        }
    };
    using yes = std::true_type;
    using no = std::false_type;
    if (!kpm::fx::allOnEffectPath(blockState, n) || !crossfade.settled(pingPongOn))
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
