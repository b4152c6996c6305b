/*
 * Shifts the pitch of one channel by a fixed number of semitones and cents. Parameter changes are
 * taken up at the start of a block, where they become a reading speed, a window length and a sweep
 * rate that stay constant until the next block. The loop then writes each input sample to the
 * delay line, reads both taps, crossfades them by the sweep, colours the sum and mixes it with the
 * input.
 */
#include "PitchShifter.h"

using namespace kpm::pitch;

namespace
{
void shiftText(float value, char* text)
{
    char number[32] = {};
    int2string(shiftSemitones(value), number, 8);
    fxCopyText(text, number);
}

// The product is taken in double precision and cut toward zero: a float 0.7 is slightly less than
// 0.7, so it gives 34 - 25 = +9. Sound and text both use this function and therefore agree.
int fineOf(float value) { return static_cast<int>(50.0 * value) - 25; }

void fineText(float value, char* text)
{
    char number[32] = {};
    int2string(fineOf(value), number, 8);
    fxCopyText(text, number);
}

constexpr FxParam knob(const char* name, float defaultValue, const char* label = "", FxText text = nullptr)
{
    return FxParam{name, label, FxProps::Float, defaultValue, 0, 1.0f, text};
}

// The order must match PitchShifter::Param, whose values index these entries.
constexpr FxParam kParams[] = {
    fxOnOff(),
    knob("Shift", 0.99f, "", shiftText),
    knob("Fine", 0.5f, "cent", fineText),
    knob("Tone", 0.25f),
    knob("Balance", 0.34f),
};
constexpr FxParamTable kTable(kParams);
constexpr FxInfo kInfo = makeFxInfo("NEW PitchShifter", kpmFourCC("PTST"), kTable, 1, 1, 1, 1);

constexpr double kMinDelaySeconds = 2.2676e-05;

// Window and smallest tap delay (seconds) of a semitone shift. Larger
// shifts take longer windows; at 0 the taps stay well behind the input.
void windowOf(int semitones, double& window, double& minDelay)
{
    minDelay = kMinDelaySeconds;
    // The tests run upward, so each upper bound also relies on the ones before it: 5 semitones
    // passes the test for 2, meets "<= 6" and gets 0.0737 s, about 3251 samples at 44.1 kHz.
    if (semitones <= -3)
        window = 0.06553599996;
    else if (semitones == -2)
        window = 0.04915199997;
    else if (semitones == -1)
        window = 0.03276799998;
    else if (semitones == 0)
    {
        window = 0.01638399999;
        minDelay = 0.01797916667;
    }
    else if (semitones == 1)
        window = 0.04915199997;
    else if (semitones == 2)
        window = 0.06553599996;
    else if (semitones <= 6)
        window = 0.07372799996;
    else if (semitones == 7)
        window = 0.08192000003;
    else if (semitones <= 12)
        window = 0.09830400003;
    else
        window = 0.114688;
}
} // namespace

PitchShifter::PitchShifter(audioMasterCallback audioMaster)
    : K_FxFrame(audioMaster, kInfo)
{
    initPrograms();
}

void PitchShifter::prepare(double rate)
{
    fs = rate;
    mix.prepare(getIntegerRate());
    ratio = 1.0;
    window = 0.06 * fs;
    windowInverse = 1.0 / window;
    semitones = 0;
    fineCents = 0;
    lastCents = 0;
    lfoRate = 0.0;
    taps.prepare(static_cast<int>(0.2 * fs));
    shiftLfo = std::make_unique<lfoTriangle>(0.0, 0.0, fs);
    taps.minDelay = fs * kMinDelaySeconds;
    taps.tap1 = taps.minDelay;
    // Half a window apart, so that one tap can sound while the other jumps.
    taps.tap2 = 0.5 * window + taps.minDelay;
}

void PitchShifter::setPitch(float value)
{
    semitones = shiftSemitones(value);
    const int cents = semitones * 100 + fineCents;
    // Upward and downward shifts sweep in opposite directions, so going from +500 to -500 cents
    // turns the LFO around.
    if (crossesZero(lastCents, cents))
        toggleDirection(shiftLfo->descending);
    double windowSeconds = 0.0, minSeconds = 0.0;
    windowOf(semitones, windowSeconds, minSeconds);
    window = windowSeconds * fs;
    taps.minDelay = minSeconds * fs;
    windowInverse = 1.0 / window;
    ratio = ratioOf(cents);
    lastCents = cents;
    // Needs the new ratio and window: 12 semitones up gives |1 - 2| / 0.098304 s = 10.2 Hz.
    lfoRate = sweepRate(ratio, fs, windowInverse);
}

void PitchShifter::setFine(float value)
{
    // The window stays as it is, since it depends on the semitones alone.
    fineCents = fineOf(value);
    ratio = ratioOf(semitones * 100 + fineCents);
    lfoRate = sweepRate(ratio, fs, windowInverse);
}

void PitchShifter::render(double** out, int n)
{
    // Shift goes before Fine: setPitch() still uses the old cents, and setFine() then recomputes
    // the ratio from both. With Shift at 0.7 and Fine moving from 0.5 to 1, the ratio is first
    // that of 500 cents, then of 525.
    if (changed(kShift))
        setPitch(param(kShift));
    if (changed(kFine))
        setFine(param(kFine));
    if (changed(kTone))
        mix.setTone(param(kTone));
    if (changed(kBalance))
        mix.setBalance(param(kBalance));
    mix.begin(n);

    shiftLfo->begin(lfoRate, n);
    const bool shiftUp = semitones * 100 + fineCents > 0;
    // An upward shift reads faster than the line is written, so a tap's delay shrinks and it must
    // jump back to the far end: about 4336 samples for +12 at 44.1 kHz. Downward the delay grows,
    // and it jumps to the smallest.
    const double resetDelay = shiftUp ? window + taps.minDelay : taps.minDelay;
    const double* in = fxIn[0];
    double* const o = out[0];
    // Working copies: the taps, the Tone stage and the Balance stay in
    // registers across the loop (the output may not alias them). Ramps that
    // do not move this block are constants of the loop.
    ToneStage tone = mix.tone;
    TapPair::Run tapRun(taps, resetDelay);
    const __m128d speed = _mm_set1_pd(ratio);
    // The sweep a chunk ahead: it does not depend on the signal.
    constexpr int kChunk = 64;
    double sweep[kChunk];
    const auto run = [&](auto dry, auto wet, auto lowPole, auto highPole, auto lowMix, auto highMix)
    {
        for (int c = 0; c < n; c += kChunk)
        {
            // The last chunk may be short: 100 samples run as 64 and 36.
            const int m = std::min(kChunk, n - c);
            shiftLfo->nextRun(0.1, 0.1, m, sweep);
            for (int k = 0; k < m; ++k)
            {
                const int i = c + k;
                const double x = in[i];
                const __m128d P = crossfadeOf(sweep[k]);
                const double mixed = 0.5 * windowMix(P, tapRun.step(x, P, speed));
                const double shifted = tone.process(mixed, i, lowPole, highPole, lowMix, highMix);
                const double g = blockGain[i];
                // The taps and Tone have run for this sample even when just the input goes out, so
                // the line holds recent signal when the effect path returns.
                o[i] = effectPath(i) ? g * (dry.at(i) * x + wet.at(i) * shifted) : g * x;
            }
        }
    };
    runOnRamps(run, mix.dryGain, mix.wetGain, tone.lowPole, tone.highPole, tone.lowMix, tone.highMix);
    // Without this the next block would start from the old tap state.
    tapRun.store(taps);
    // Only the states moved: the ramps' copies were read, never written.
    mix.tone.lowState = tone.lowState;
    mix.tone.highState = tone.highState;
    mix.end();
}

AudioEffect* createPluginFilter(audioMasterCallback audioMaster)
{
    // A failed allocation of the object gives null instead of throwing.
    return new (std::nothrow) PitchShifter(audioMaster);
}
