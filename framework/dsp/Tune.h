#pragma once

#include "dsp/IIRFilter.h"

#include <cstdint>
#include <type_traits>

// Measures the period of a monophonic input sample by sample: band-limits
// it, gates on an envelope, times zero crossings of like slope, groups
// measurements that agree (a period may span up to eight crossings) and
// publishes the average period in samples over a time window.
class Tune
{
public:
    Tune(double windowTime, int sampleRate, double spare, double threshold);
    virtual ~Tune();
    Tune(const Tune&) = delete;
    Tune& operator=(const Tune&) = delete;

    // Feeds one sample; answers the published period in samples (0.0 while
    // the input is gated or before the first publication).
    float proceesTune(double x);
    // From sample `at` of a block on, the published period is `period`.
    struct PeriodChange
    {
        int at;
        float period;
    };
    // proceesTune over n samples, giving only the samples after which the
    // published period differs from the one before (the first compared with
    // the period the previous call ended on) into changes, which holds n
    // entries; answers their number.
    int proceesTune(const double* x, int n, PeriodChange* changes);
    // Runs the grouping step on lastCount without a new crossing.
    void proceesPitch();

    double windowTime;
    int sampleRate;
    double sampleRateD;
    double spare;
    double threshold;

    IIRFilter* lowShelf = nullptr;
    IIRFilter* envShelf = nullptr;
    IIRFilter* lowPass1 = nullptr;
    IIRFilter* lowPass2 = nullptr;
    IIRFilter* highPass = nullptr;
    IIRFilter* envSmoother = nullptr;

    uint8_t detected = 0;
    int count = 0;
    double envelope = 0.0;
    double peak = 0.0;
    double current = 0.0;
    double previous = 0.0;
    double slope = 0.0;
    double refSlope = 1.0;
    int searching = 1;
    int lastCount = 0;
    int history[16] = {};
    double decay = 0.0;
    int groupLast = 0;
    int groupSum = 0;
    int groupCount = 0;
    int groupRemaining = 0;
    float period = 0.0f;
    int holdLimit = 0;
    double slopeRatio = 0.8;
    int tolerance = 10;

private:
    // Steps 4 to 8 on a sample's envelope and detection value.
    float track(double env, double detection);
    // What a sample's tracking touches: the detection before it, the count,
    // the search flag and the published period; the members themselves
    // (references) or a working copy over a chunk.
    template <typename Real, typename Int, typename Period> struct Tracking
    {
        Real prev;
        Int counted;
        Int search;
        Period published;

        static constexpr bool kCopy = !std::is_reference_v<Real>;
    };
    // track on t (the grouping of a crossing works on the members).
    template <typename T> void trackStep(T& t, double env, double now);
    // The block form's filters over a chunk of m >= 1 samples x: e gets the
    // envelope, d the detection before its gain.
    void filterChunk(const double* x, double* e, double* d, int m);
    // Tracks a chunk of m <= 64 samples; the published period's changes go
    // to changes[changed++] (at from + j), `last` the period published last.
    void trackChunk(const double* e, const double* d, int m, PeriodChange* changes, int& changed, int from,
                    float& last);
    // One bit per sample j of the chunk: gated, or a crossing of the
    // detection (its product with the sample before below 0).
    uint64_t candidates(const double* e, const double* d, int m) const;
    void onCrossing();
    void group();
    void startGroup();
    void continueGroup();
    void accumulate();
    void shiftHistory();

    int window = 1;
};
