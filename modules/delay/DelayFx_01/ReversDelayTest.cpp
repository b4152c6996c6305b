#include "ReverseWindow.h"

#include "../testing/DelayTestTools.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace delaytest;

namespace
{
enum
{
    kTime = 1,
    kFeedback = 2,
    kDamp = 3,
    kBalance = 4,
    kPingPong = 5,
    kSync = 6,
    kPattern = 7
};

// The "Time" curve at 44.1 kHz as the time rules state it, in single precision.
int timeCurve(float x) { return static_cast<int>(441.0f + x * x * static_cast<float>(220500 - 441)); }

// Wet output only, no feedback: the output is the windowed reversed record.
std::unique_ptr<kpmtest::Module> wetOnly(float time)
{
    auto m = make("DelayFx_01");
    m->object->setParameter(kTime, time);
    m->object->setParameter(kFeedback, 0.0f);
    m->object->setParameter(kBalance, 1.0f);
    return m;
}

// The segment length in force from the first block: with a constant input
// the output stays 0 through the warm-up of one segment and through the
// window's 0 at position 0, then rises.
int measuredSegment(kpmtest::Module& m, size_t longest)
{
    const Stereo out = run(m, std::vector<double>(longest, 1.0), 512);
    for (size_t i = 0; i < out.left.size(); ++i)
        if (std::abs(out.left[i]) > 1e-9) // the window's 0 is 0 up to rounding
            return static_cast<int>(i) - 1;
    return -1;
}

float patternValue(int k) { return (static_cast<float>(k) + 0.5f) / 27.0f; }
} // namespace

TEST(ReversDelay, SegmentLengthFollowsTimeTempoSyncAndTimeEntries)
{
    struct Case
    {
        const char* name;
        float time;
        int pattern; // -1: sync off
        double tempo;
        float seconds; // > 0: a time entry before the first block
        int segment;
    };
    const Case cases[] = {
        {"default Time", 0.2610304f, -1, 120.0, 0.0f, 15435},
        {"shortest Time", 0.0f, -1, 120.0, 0.0f, 441},
        {"Time 0.5", 0.5f, -1, 120.0, 0.0f, timeCurve(0.5f)},
        {"quarter at 120", 0.2610304f, 6, 120.0, 0.0f, 22050},
        {"quarter at 60", 0.2610304f, 6, 60.0, 0.0f, 44100},
        // Tempo 0 counts as 120, also in the first block after a rate change.
        {"quarter at tempo 0", 0.2610304f, 6, 0.0, 0.0f, 22050},
        {"dotted eighth at 120", 0.2610304f, 5, 120.0, 0.0f, 16537},
        {"eighth triplet at 60", 0.2610304f, 1, 60.0, 0.0f, 14700},
        {"twenty quarters at 60 fold twice", 0.2610304f, 26, 60.0, 0.0f, 220500},
        // A time entry sets "Time" to the curve's inverse; the next block's
        // "Time" step may land a sample short of the entry.
        {"entry 0.35 s", 0.2610304f, -1, 120.0, 0.35f, 15433},
        {"entry 10 s clamps", 0.2610304f, -1, 120.0, 10.0f, 220500},
    };
    for (const Case& c : cases)
    {
        kpmtest::ScriptedHost host;
        host.timeInfo.tempo = c.tempo;
        auto m = wetOnly(c.time);
        ASSERT_TRUE(m && m->object);
        if (c.pattern >= 0)
        {
            m->object->setParameter(kSync, 1.0f);
            m->object->setParameter(kPattern, patternValue(c.pattern));
        }
        if (c.seconds > 0.0f)
            m->object->setTime(c.seconds);
        EXPECT_EQ(measuredSegment(*m, static_cast<size_t>(c.segment) + 2000), c.segment) << c.name;
    }
}

TEST(ReversDelay, HalfSegmentsPlayBackwards)
{
    const int length = timeCurve(0.1f);
    const int half = length / 2;
    const int edge = 220; // 5 ms at 44.1 kHz
    auto m = wetOnly(0.1f);
    std::vector<double> in(static_cast<size_t>(4 * length));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.0137 * static_cast<double>(i)) + 0.001 * static_cast<double>(i % 97);
    const Stereo out = run(*m, in, 512);
    const size_t s1 = static_cast<size_t>(length); // segment 1 starts after the warm-up segment
    // The first half of a segment comes out reversed in the second half of the same segment...
    for (int j = edge; j < half - edge; ++j)
        ASSERT_DOUBLE_EQ(out.left[s1 + static_cast<size_t>(length - 1 - j)], in[s1 + static_cast<size_t>(j)]) << j;
    // ... its second half in the first half of the next segment.
    for (int j = half + edge + 1; j < length - edge - 1; ++j)
        ASSERT_DOUBLE_EQ(out.left[s1 + static_cast<size_t>(2 * length - 1 - j)], in[s1 + static_cast<size_t>(j)]) << j;
}

TEST(ReversDelay, WindowClosesEveryJoin)
{
    for (int length : {15435, 2641, 882})
    {
        const int half = length / 2;
        const int n = reverse::usableEdge(length, 220);
        EXPECT_EQ(n, 220) << "segments of 20 ms and more keep the 5 ms edges";
        for (int r : {0, half - 1, half, length - 1})
            EXPECT_NEAR(reverse::window(r, length, n), 0.0, 1e-12) << length << " at " << r;
        for (int r : {n, half - n - 1, half + n, length - n - 1, (n + half - n - 1) / 2})
            EXPECT_DOUBLE_EQ(reverse::window(r, length, n), 1.0) << length << " at " << r;
    }
}

// A run from any position to its piece's end, its distance counted up by
// one a sample, gives window()'s values bit for bit: on segments of every
// parity and with edges that fill them.
TEST(ReversDelay, WindowPiecesRunWithTheWindowsValues)
{
    for (int length : {1, 2, 5, 8, 441, 882, 2641, 15435})
        for (int edge : {reverse::usableEdge(length, 220), 1, 3})
        {
            const double curve = reverse::edgeCurve(edge);
            for (int from = 0; from < length; from += 7)
            {
                const reverse::Piece piece = reverse::pieceAt(from, length, edge);
                const int end = piece.end;
                ASSERT_GT(end, from) << length << "/" << edge << " at " << from;
                ASSERT_LE(end, length) << length << "/" << edge << " at " << from;
                double distance = (from - piece.offset) + piece.shift;
                for (int r = from; r < end; ++r, distance += 1.0)
                {
                    const double w = piece.flat ? 1.0 : reverse::edgeAt(distance, curve);
                    const double want = reverse::window(r, length, edge);
                    ASSERT_EQ(std::memcmp(&w, &want, sizeof w), 0)
                        << length << "/" << edge << ", run from " << from << " at " << r;
                }
            }
        }
}

// With 5 ms edges a 10 ms segment's rising edge ran into the half point and
// the window jumped from 1 to 0 there.
TEST(ReversDelay, ShortSegmentsJoinWithoutAJump)
{
    for (int length : {441, 500, 700, 881})
    {
        const int half = length / 2;
        const int n = reverse::usableEdge(length, 220);
        double steepest = 0.0;
        for (int r = 0; r + 1 < length; ++r)
            steepest = std::max(steepest, std::abs(reverse::window(r + 1, length, n) - reverse::window(r, length, n)));
        EXPECT_LT(steepest, 4.0 / n) << length;
        for (int r : {0, half - 1, half, length - 1})
            EXPECT_NEAR(reverse::window(r, length, n), 0.0, 1e-12) << length << " at " << r;
    }
}

TEST(ReversDelay, RepeatsComeBackOncePerSegmentScaledByTheFeedback)
{
    const int length = timeCurve(0.1f);
    auto m = wetOnly(0.1f);
    m->object->setParameter(kFeedback, 0.5f);
    m->object->setParameter(kDamp, 1.0f);
    // One segment of a low tone (well below the shelf's corner), then silence.
    std::vector<double> in(static_cast<size_t>(8 * length), 0.0);
    for (int i = 0; i < length; ++i)
        in[static_cast<size_t>(length + i)] = std::sin(2.0 * M_PI * 60.0 * i / kRate);
    const Stereo out = run(*m, in, 512);
    auto energy = [&](int segment)
    {
        double e = 0.0;
        for (int i = 0; i < length; ++i)
            e += out.left[static_cast<size_t>(segment * length + i)] *
                 out.left[static_cast<size_t>(segment * length + i)];
        return e;
    };
    // The tone sounds reversed over segments 1 and 2; from segment 3 on each
    // segment repeats the one before at 0.95 x Feedback.
    for (int s = 3; s < 7; ++s)
        EXPECT_NEAR(std::sqrt(energy(s) / energy(s - 1)), 0.95 * 0.5, 0.02) << "segment " << s;
}

TEST(ReversDelay, PingPongSendsTheReversedOutputHalfASegmentLaterToTheRight)
{
    const int length = timeCurve(0.1f);
    const size_t half = static_cast<size_t>(length / 2);
    auto m = wetOnly(0.1f);
    m->object->setParameter(kPingPong, 1.0f);
    std::vector<double> in(static_cast<size_t>(5 * length));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.021 * static_cast<double>(i));
    const Stereo out = run(*m, in, 512);
    for (size_t i = 2 * static_cast<size_t>(length); i < in.size(); ++i)
        ASSERT_DOUBLE_EQ(out.right[i], out.left[i - half]) << i;
}

// The block's runs take samples two at a time where they can; blocks of one
// sample take each alone. After first blocks alike (their ramps depend on
// their length) both give the same samples, bit for bit, also where the
// backward read meets the record's writes in the middle of each segment
// (odd and even segment lengths, with and without ping-pong).
TEST(ReversDelay, BlocksOfAnySizeGiveTheSameSamples)
{
    std::vector<double> first(512), in(6000);
    for (size_t i = 0; i < first.size(); ++i)
        first[i] = std::sin(0.05 * static_cast<double>(i));
    for (size_t i = 0; i < in.size(); ++i)
        in[i] = std::sin(0.37 * static_cast<double>(i)) * std::cos(0.011 * static_cast<double>(i));
    for (float time : {0.0f, 0.003f, 0.05f, 0.052f})
        for (float pingPong : {0.0f, 1.0f})
        {
            const auto render = [&](int block)
            {
                auto m = wetOnly(time);
                m->object->setParameter(kFeedback, 0.8f);
                m->object->setParameter(kDamp, 0.3f);
                m->object->setParameter(kPingPong, pingPong);
                run(*m, first, 512);
                // Off and on again: the dry path leaves the backward read a
                // sample ahead of the writes, which then meet within a piece.
                m->object->setParameter(0, 0.0f);
                run(*m, first, 512);
                m->object->setParameter(0, 1.0f);
                run(*m, first, 512);
                return run(*m, in, block);
            };
            const Stereo want = render(1);
            for (int block : {37, 64, 512})
            {
                const Stereo got = render(block);
                for (size_t i = 0; i < in.size(); ++i)
                {
                    ASSERT_EQ(std::memcmp(&got.left[i], &want.left[i], sizeof(double)), 0)
                        << "time " << time << " ping-pong " << pingPong << " blocks " << block << ", left " << i;
                    ASSERT_EQ(std::memcmp(&got.right[i], &want.right[i], sizeof(double)), 0)
                        << "time " << time << " ping-pong " << pingPong << " blocks " << block << ", right " << i;
                }
            }
        }
}
