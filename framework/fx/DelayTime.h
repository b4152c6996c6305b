#pragma once

#include "module/edit.h"

// The delay length in force and its three sources: the "Time" knob through
// a square-law curve from 10 ms to 5 s, a tempo-synced note value against
// the host's tempo, or a time in seconds from the engine's tap or time entry.
class DelayTime
{
public:
    static constexpr int kMaxSeconds = 5;
    static constexpr double kMinSeconds = 0.01;
    // A host tempo that is missing, not above 0 or NaN counts as this.
    static constexpr double kDefaultTempo = 120.0;

    // What a block start found changed, with the live values.
    struct Knobs
    {
        float time;
        float sync;
        float pattern;
        bool timeChanged;
        bool syncChanged;
        bool patternChanged;
    };

    // What the block start did.
    struct Step
    {
        bool lengthSet = false; // a new length was put in force
        bool timeStep = false;  // the "Time" curve set it (last or not)
    };

    explicit DelayTime(double fs = 44100.0) { prepare(fs); }

    // Sets the bounds and the curve for fs; the length is 0 and no tempo has
    // been seen until the next block start.
    void prepare(double fs);

    // The block start: sync switch, pattern, "Time" and the host tempo, in
    // that order. `tempo` is called for the host's tempo (BPM, 0 if none).
    template <typename Tempo> Step update(const Knobs& k, Tempo&& tempo);

    // A time in seconds from the engine: clamped to the bounds and put in
    // force. Returns the "Time" value whose curve gives that length.
    float fromSeconds(float seconds);

    // Samples of the "Time" curve at a value (0..1).
    int timeLength(float time) const { return timeCurve.editProcessing(time); }
    // Samples of the selected pattern at a tempo, folded by octaves into the bounds.
    int syncLength(double tempo) const;
    // The "Time" text: the curve's length in whole milliseconds.
    int timeMilliseconds(float time) const;

    int length() const { return delayTarget; }
    int maxDelay() const { return maxSamples; }
    int minDelay() const { return minSamples; }
    double rate() const { return fs; }

private:
    static double usableTempo(double tempo) { return tempo > 0.0 ? tempo : kDefaultTempo; }
    void selectPattern(float pattern);
    template <typename Tempo> void sync(float pattern, Tempo&& tempo);

    double fs = 44100.0;
    int maxSamples = 0;
    int minSamples = 0;
    edit<int> timeCurve{0, 0, 0, 1.0f, 0.0f, 0.0f, 2.0f};
    int delayTarget = 0;
    double syncBase = 0.0;
    // The tempo the last tempo check used; none after a rate change, so the
    // first check always sets the synced length, whatever the host reports.
    bool tempoSeen = false;
    double lastTempo = 0.0;
};

template <typename Tempo> void DelayTime::sync(float pattern, Tempo&& tempo)
{
    selectPattern(pattern);
    delayTarget = syncLength(usableTempo(tempo()));
}

template <typename Tempo> DelayTime::Step DelayTime::update(const Knobs& k, Tempo&& tempo)
{
    Step step;
    const bool syncOn = k.sync == 1.0f;
    if (k.syncChanged)
    {
        if (syncOn)
            sync(k.pattern, tempo);
        else
        {
            delayTarget = timeLength(k.time);
            step.timeStep = true;
        }
        step.lengthSet = true;
    }
    if (k.patternChanged && syncOn)
    {
        sync(k.pattern, tempo);
        step.lengthSet = true;
        step.timeStep = false;
    }
    if (k.timeChanged)
    {
        delayTarget = timeLength(k.time);
        step.lengthSet = true;
        step.timeStep = true;
    }
    if (syncOn)
    {
        const double now = usableTempo(tempo());
        if (!tempoSeen || now != lastTempo)
        {
            delayTarget = syncLength(now);
            step.lengthSet = true;
            step.timeStep = false;
            tempoSeen = true;
            lastTempo = now;
        }
    }
    return step;
}
