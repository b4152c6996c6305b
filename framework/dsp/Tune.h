#pragma once

#include "dsp/IIRFilter.h"

#include <cstdint>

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
    // proceesTune over n samples, the period after each into periods.
    void proceesTune(const double* x, float* periods, int n);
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
    void onCrossing();
    void group();
    void startGroup();
    void continueGroup();
    void accumulate();
    void shiftHistory();

    int window = 1;
};
