#include "dsp/lfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
std::vector<double> run(lfoBase& lfo, double rate, double gp, double gn, int frames, int offset = 0)
{
    std::vector<double> out(static_cast<size_t>(frames));
    lfo.Excute(rate, gp, gn, frames, out.data(), offset);
    return out;
}

// Largest error of the oscillators' sine polynomial against sin(pi/2 u).
double sineApproximationError()
{
    double worst = 0.0;
    for (double u = -1.0; u <= 1.0; u += 1e-4)
        worst = std::max(worst, std::fabs(kpm::dsp::lfoSine(u) - std::sin(M_PI / 2.0 * u)));
    return worst;
}

TEST(lfoSin, PureSineOfPeriodRatePlusTheHoldSample)
{
    const double fs = 48000.0, rate = 100.0;
    const double tolerance = sineApproximationError() * 0.5 + 1e-9;
    ASSERT_LT(tolerance, 1e-5);
    lfoSin lfo(0.0, 0.0, fs);
    run(lfo, rate, 0.1, 0.1, 0); // no frames: only the rate is taken
    const std::vector<double> out = run(lfo, rate, 0.1, 0.1, 4000);
    // Phase 0 (the trough) first, then the phase rises by 2 rate / fs per
    // sample: the value is 0.5 - 0.5 cos(pi phase).
    const double inc = 2.0 * rate / fs;
    for (int i = 0; i * inc < 1.0; ++i)
        ASSERT_NEAR(out[i], 0.5 - 0.5 * std::cos(M_PI * i * inc), tolerance) << i;
    // Troughs recur every fs / rate samples, plus the sample held at phase 1
    // (plus one more when rounding leaves the phase just short of 1).
    std::vector<int> troughs;
    for (int i = 1; i + 1 < static_cast<int>(out.size()); ++i)
        if (out[i] <= out[i - 1] && out[i] < out[i + 1] && out[i] < 0.01)
            troughs.push_back(i);
    ASSERT_GE(troughs.size(), 5u);
    troughs.insert(troughs.begin(), 0);
    for (size_t k = 1; k < troughs.size(); ++k)
    {
        const int period = troughs[k] - troughs[k - 1];
        EXPECT_GE(period, fs / rate + 1) << k;
        EXPECT_LE(period, fs / rate + 2) << k;
    }
    for (double v : out)
        ASSERT_TRUE(v >= 0.0 && v <= 1.0);
}

TEST(lfoSin, LargeGainsClipTowardsASquare)
{
    lfoSin lfo(0.0, 0.0, 48000.0);
    run(lfo, 50.0, 1.0, 1.0, 0);
    const std::vector<double> out = run(lfo, 50.0, 1.0, 1.0, 4000);
    int atRail = 0;
    for (double v : out)
        atRail += (v == 0.0 || v == 1.0) ? 1 : 0;
    // Clipped wherever |sin| >= 0.1: all but 2 asin(0.1) / pi of the cycle.
    const double expected = 1.0 - 2.0 * std::asin(0.1) / M_PI;
    EXPECT_NEAR(static_cast<double>(atRail) / out.size(), expected, 0.01);
}

TEST(lfoSin, RateGlidesAcrossTheBlockAndOneFrameUsesThePreviousRate)
{
    const double fs = 1000.0;
    lfoSin lfo(0.0, 0.0, fs);
    // The first call glides from rate 0: increments 0, 1/3, 2/3, 1 times 2 rate / fs.
    run(lfo, 30.0, 0.1, 0.1, 4);
    const double unit = 2.0 * 30.0 / fs;
    EXPECT_NEAR(lfo.phase, unit * (0.0 + 1.0 / 3.0 + 2.0 / 3.0 + 1.0), 1e-12);
    const double before = lfo.phase;
    run(lfo, 60.0, 0.1, 0.1, 1); // one frame: step 0, the previous rate (30 Hz)
    EXPECT_NEAR(lfo.phase - before, unit, 1e-12);
    EXPECT_EQ(lfo.prevRate, 60.0);
}

TEST(lfoSin, BlocksGiveTheSamplesOfSingleFrames)
{
    // At a settled rate a block and the same frames one call each make the
    // same samples: blocks of even and odd length, gains that clip, that
    // differ between the half-waves, and a start outside -1..1.
    struct Case
    {
        double startPhase, rate, gainPos, gainNeg;
    };
    const Case cases[] = {{0.0, 40.0, 0.1, 0.1},
                          {0.3, 900.0, 0.1, 0.10625},
                          {-0.6, 300.0, 0.5, 0.5},
                          {0.0, 2500.0, 1.0, 0.04},
                          {1.5, 100.0, 0.1, 0.1}};
    const int blocks[] = {1, 2, 7, 64, 33, 96};
    for (const Case& c : cases)
    {
        lfoSin block(0.0, c.startPhase, 8000.0), frames(0.0, c.startPhase, 8000.0);
        run(block, c.rate, c.gainPos, c.gainNeg, 0);
        run(frames, c.rate, c.gainPos, c.gainNeg, 0);
        for (int n : blocks)
        {
            const std::vector<double> out = run(block, c.rate, c.gainPos, c.gainNeg, n);
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(out[static_cast<size_t>(i)], run(frames, c.rate, c.gainPos, c.gainNeg, 1)[0])
                    << c.startPhase << " block " << n << " frame " << i;
            EXPECT_EQ(block.phase, frames.phase);
            EXPECT_EQ(block.output, frames.output);
        }
    }
}

TEST(lfoTriangle, TurnsAtTheTopAndFalls)
{
    // increment 2 x 64 / 1024 = 0.125 from phase 0.9375; gains 0.1 give the phase itself.
    lfoTriangle lfo(0.0, 0.9375, 1024.0);
    const std::vector<double> out = run(lfo, 64.0, 0.1, 0.1, 12);
    const double expected[] = {0.9375, 1.0, 0.875, 0.75, 0.625, 0.5, 0.375, 0.25, 0.125, 0.0, 0.125, 0.25};
    for (int i = 0; i < 12; ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-12) << i;
    EXPECT_EQ(lfo.descending, 0);
}

TEST(lfoTriangle, NextBlockMakesWhatNextMakes)
{
    // Runs cut into pieces, with a glide, gains that clip or differ between
    // the half-waves, an output low-pass, a start phase outside 0..1 and a
    // rate of 0.
    struct Case
    {
        double cutoff, startPhase, fromRate, toRate, gainPos, gainNeg;
    };
    const Case cases[] = {
        {0.0, 0.0, 40.0, 40.0, 0.1, 0.1},
        {0.0, 0.3, 40.0, 900.0, 0.1, 0.1},
        {0.0, 0.6, 300.0, 5.0, 0.5, 0.5},
        {0.0, 0.2, 200.0, 200.0, 0.1, 0.04},
        {50.0, 0.0, 80.0, 120.0, 0.1, 0.1},
        {0.0, 1.5, 100.0, 100.0, 0.1, 0.1},
        // Standing still: inside, and at the top it turns to at its first
        // step (a gain that does not clip there tells the two apart).
        {0.0, 0.4, 0.0, 0.0, 0.1, 0.1},
        {0.0, 1.5, 0.0, 0.0, 0.04, 0.1},
    };
    const int pieces[] = {0, 7, 1, 64, 33, 95};
    for (const Case& c : cases)
    {
        lfoTriangle one(c.cutoff, c.startPhase, 8000.0);
        lfoTriangle block(c.cutoff, c.startPhase, 8000.0);
        for (lfoTriangle* lfo : {&one, &block})
        {
            lfo->begin(c.fromRate, 4);
            lfo->begin(c.toRate, 200);
        }
        for (int count : pieces)
        {
            std::vector<double> out(static_cast<size_t>(count) + 1, -7.0);
            block.nextRun(c.gainPos, c.gainNeg, count, out.data());
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(out[static_cast<size_t>(i)], one.next(c.gainPos, c.gainNeg)) << c.startPhase << " " << i;
            EXPECT_EQ(out[static_cast<size_t>(count)], -7.0);
            EXPECT_EQ(block.phase, one.phase);
            EXPECT_EQ(block.descending, one.descending);
            EXPECT_EQ(block.output, one.output);
        }
    }
}

TEST(lfoTriangle, RecordsPhaseAndDirectionAtTheGivenOffset)
{
    lfoTriangle lfo(0.0, 0.0, 1000.0);
    const std::vector<double> out = run(lfo, 125.0, 0.1, 0.1, 20, 100); // increment 0.25
    // Phases 0, 0.25, ... 1.0 (turning down), ... 0 (turning up): the
    // direction recorded with sample i is the one set on reaching its phase.
    for (int i = 0; i < 20; ++i)
    {
        EXPECT_DOUBLE_EQ(lfo.phaseHistory[100 + i], out[i]) << i;
        EXPECT_EQ(lfo.dirHistory[100 + i], (i / 4) % 2) << i;
    }
    // Restoring sample 7 and recomputing the rest gives the same values.
    lfo.phase = lfo.phaseHistory[107];
    lfo.descending = lfo.dirHistory[107];
    const std::vector<double> again = run(lfo, 125.0, 0.1, 0.1, 13, 107);
    for (int i = 0; i < 13; ++i)
        EXPECT_DOUBLE_EQ(again[i], out[7 + i]) << i;
}

TEST(lfoTriangle, BlocksBeyondTheRecordsDoNotOverrun)
{
    struct Case
    {
        int reserve, frames, offset;
        bool allRecorded;
    };
    const Case cases[] = {{0, 60000, 0, false}, {0, 100, 47990, false}, {70000, 60000, 0, true}, {0, 10, -5, false}};
    for (const Case& c : cases)
    {
        lfoTriangle lfo(20.0, 0.0, 48000.0);
        lfo.setMaxFrames(c.reserve);
        EXPECT_GE(lfo.historySize(), c.reserve > 48000 ? c.reserve : 48000);
        const std::vector<double> out = run(lfo, 3.0, 0.1, 0.1, c.frames, c.offset);
        for (double v : out)
            ASSERT_TRUE(v >= 0.0 && v <= 1.0);
        if (c.allRecorded)
        {
            lfoTriangle plain(0.0, 0.0, 48000.0);
            const std::vector<double> phases = run(plain, 3.0, 0.1, 0.1, c.frames);
            EXPECT_DOUBLE_EQ(lfo.phaseHistory[c.frames - 1], phases[c.frames - 1]);
        }
    }
}

TEST(lfoTriangle, PeriodIsOneOverRate)
{
    const double fs = 48000.0, rate = 7.0;
    lfoTriangle lfo(0.0, 0.0, fs);
    const std::vector<double> out = run(lfo, rate, 0.1, 0.1, 30000);
    std::vector<int> bottoms;
    for (int i = 0; i < static_cast<int>(out.size()); ++i)
        if (out[i] == 0.0)
            bottoms.push_back(i);
    ASSERT_GE(bottoms.size(), 3u);
    for (size_t k = 1; k < bottoms.size(); ++k)
        EXPECT_NEAR(bottoms[k] - bottoms[k - 1], fs / rate, 2.0);
}

TEST(lfoFamily, RectangularAndRandomHold)
{
    // increment 128 / 1024 = 0.125: phases 0, 0.125, ... 1.0, then 0 again.
    lfoRectangular rect(0.0, 0.0, 1024.0);
    const std::vector<double> r = run(rect, 128.0, 0.0, 0.0, 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(r[i], (i % 9) * 0.125 > 0.5 ? 1.0 : 0.0) << i;
    // The random oscillator advances first and draws when the phase restarts:
    // on samples 8, 17, 26, ... and holds the value in between.
    lfoRand rnd(0.0, 0.0, 1024.0);
    const std::vector<double> v = run(rnd, 128.0, 0.0, 0.0, 40);
    for (int i = 1; i < 40; ++i)
    {
        if (i % 9 == 8)
            EXPECT_NE(v[i], v[i - 1]) << i;
        else
            EXPECT_EQ(v[i], v[i - 1]) << i;
    }
    for (double x : v)
        EXPECT_TRUE(x >= 0.0 && x < 1.0);
}
} // namespace

// The stepping form against the straightforward restart: Excute over the
// block, then at each restart sample the phase and direction put back from
// the records (the direction toggled where the caller toggles it) and
// Excute again over the rest of the block.
TEST(lfoTriangle, SteppedRestartsGiveTheSamplesOfRestartsFromTheRecords)
{
    struct Restart
    {
        int at;
        double rate;
        bool toggle;
    };
    const int n = 300;
    std::vector<Restart> restarts;
    for (int i = 0; i < n; i += 1 + (i % 7))
        restarts.push_back({i, 3.0 + 40.0 * std::fabs(std::sin(0.37 * i)), i % 11 == 0});

    lfoTriangle reference(0.0, 0.0, 44100.0);
    lfoTriangle stepped(0.0, 0.0, 44100.0);
    for (int block = 0; block < 4; ++block)
    {
        const double blockRate = 10.0 + 25.0 * block;
        std::vector<double> want(static_cast<size_t>(n));
        reference.Excute(blockRate, 0.1, 0.1, n, want.data(), 0);
        for (const Restart& r : restarts)
        {
            reference.phase = reference.phaseHistory[static_cast<size_t>(r.at)];
            reference.descending = reference.dirHistory[static_cast<size_t>(r.at)];
            if (r.toggle)
                reference.descending = reference.descending == 1 ? 0 : 1;
            reference.Excute(r.rate, 0.1, 0.1, n - r.at, want.data() + r.at, r.at);
        }

        stepped.begin(blockRate, n);
        size_t next = 0;
        for (int i = 0; i < n; ++i)
        {
            if (next < restarts.size() && restarts[next].at == i)
            {
                if (restarts[next].toggle)
                    stepped.descending = stepped.descending == 1 ? 0 : 1;
                stepped.begin(restarts[next].rate, n - i);
                ++next;
            }
            ASSERT_EQ(stepped.next(0.1, 0.1), want[static_cast<size_t>(i)]) << "block " << block << " sample " << i;
        }
        EXPECT_EQ(stepped.phase, reference.phase);
        EXPECT_EQ(stepped.descending, reference.descending);
        EXPECT_EQ(stepped.prevRate, reference.prevRate);
    }
}

// Excute takes the branches that hold for a whole block (a rate that does not
// glide, a block inside the records, one gain for both half-waves) outside
// its loop: every such block gives the samples, records and end state of
// the stepping form, which decides them sample by sample.
TEST(lfoTriangle, BlockFormsGiveTheSamplesOfTheSteppingForm)
{
    struct Case
    {
        const char* name;
        double gainPos, gainNeg;
        double rates[3]; // one per block; equal neighbours do not glide
        int offset;
        int n = 160;             // frames per block
        double startPhase = 0.3; // outside 0..1 the wave clips until the phase turns
        double cutoff = 0.0;     // the output low-pass
    };
    const Case cases[] = {
        {"steady, one gain", 0.1, 0.1, {40.0, 40.0, 40.0}, 0},
        {"steady, two gains", 0.1, 0.35, {40.0, 40.0, 40.0}, 0},
        {"steady, clipped", 1.0, 1.0, {300.0, 300.0, 300.0}, 0},
        {"gliding", 0.1, 0.125, {20.0, 260.0, 35.0}, 0},
        {"past the records' end", 0.1, 0.1, {90.0, 90.0, 90.0}, 47950},
        {"before the records", 0.2, 0.1, {90.0, 90.0, 150.0}, -40},
        {"steady, odd blocks", 0.1, 0.35, {700.0, 700.0, 700.0}, 3, 77},
        {"steady, one gain, odd blocks", 0.1, 0.1, {700.0, 700.0, 700.0}, 0, 1},
        {"steady, from above the wave", 0.1, 0.1, {40.0, 40.0, 40.0}, 0, 33, 1.5},
        {"steady, low-passed", 0.1, 0.1, {40.0, 40.0, 40.0}, 0, 64, 0.3, 4.0},
        {"steady, low-passed, turning, blocks of several chunks", 0.1, 0.1, {300.0, 300.0, 300.0}, 5, 157, 0.3, 200.0},
        {"standing still", 0.1, 0.35, {0.0, 0.0, 0.0}, 0, 40},
        {"standing still at the top", 0.1, 0.35, {0.0, 0.0, 0.0}, 0, 40, 1.0},
        {"standing still at the bottom", 0.1, 0.35, {0.0, 0.0, 0.0}, 0, 40, 0.0},
        {"low-passed near half the rate, falling below 0", 1.0, 1.0, {3000.0, 3000.0, 3000.0}, 0, 64, 0.3, 20000.0},
    };
    for (const Case& c : cases)
    {
        const int n = c.n;
        lfoTriangle block(c.cutoff, c.startPhase, 48000.0);
        lfoTriangle stepped(c.cutoff, c.startPhase, 48000.0);
        for (double rate : c.rates)
        {
            const std::vector<double> out = run(block, rate, c.gainPos, c.gainNeg, n, c.offset);
            stepped.begin(rate, n);
            for (int i = 0; i < n; ++i)
            {
                const double phase = stepped.phase;
                const uint8_t down = stepped.descending;
                ASSERT_EQ(out[static_cast<size_t>(i)], stepped.next(c.gainPos, c.gainNeg)) << c.name << " " << i;
                const int at = c.offset + i;
                if (at >= 0 && at < block.historySize())
                {
                    ASSERT_EQ(block.phaseHistory[static_cast<size_t>(at)], phase) << c.name << " " << i;
                    ASSERT_EQ(block.dirHistory[static_cast<size_t>(at)], down) << c.name << " " << i;
                }
            }
            EXPECT_EQ(block.phase, stepped.phase) << c.name;
            EXPECT_EQ(block.descending, stepped.descending) << c.name;
            EXPECT_EQ(block.increment, stepped.increment) << c.name;
        }
    }
}

// Runs of next() in registers, cut anywhere in a run begun for a block, give
// the stepping form's samples and leave its state, gliding or not.
TEST(lfoTriangle, RunsOfNextGiveTheSamplesOfTheSteppingForm)
{
    struct Case
    {
        const char* name;
        double gainPos, gainNeg;
        double rates[3]; // one per block; equal neighbours do not glide
    };
    const Case cases[] = {
        {"steady, one gain", 0.1, 0.1, {40.0, 40.0, 40.0}},
        {"steady, two gains", 0.1, 0.35, {40.0, 40.0, 40.0}},
        {"steady, clipped", 1.0, 1.0, {300.0, 300.0, 300.0}},
        {"gliding", 0.1, 0.125, {20.0, 260.0, 35.0}},
        {"standing still at rate 0, the phase never moving", 0.1, 0.35, {0.0, 0.0, 0.0}},
    };
    const int n = 160;
    for (const Case& c : cases)
        for (int cut : {1, 7, 64})
        {
            lfoTriangle runs(0.0, 0.3, 48000.0);
            lfoTriangle stepped(0.0, 0.3, 48000.0);
            for (double rate : c.rates)
            {
                runs.begin(rate, n);
                stepped.begin(rate, n);
                std::vector<double> out(static_cast<size_t>(n));
                for (int from = 0; from < n; from += cut)
                    runs.nextRun(c.gainPos, c.gainNeg, std::min(cut, n - from), out.data() + from);
                for (int i = 0; i < n; ++i)
                    ASSERT_EQ(out[static_cast<size_t>(i)], stepped.next(c.gainPos, c.gainNeg))
                        << c.name << " in runs of " << cut << ", sample " << i;
                EXPECT_EQ(runs.phase, stepped.phase) << c.name;
                EXPECT_EQ(runs.descending, stepped.descending) << c.name;
                EXPECT_EQ(runs.increment, stepped.increment) << c.name;
                EXPECT_EQ(runs.output, stepped.output) << c.name;
            }
        }
}
