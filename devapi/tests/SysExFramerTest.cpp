/*
 * Feeds SysExFramer hand-made reads and compares the frames it reports with the expected list. A
 * helper gathers the callback's frames into vectors, so whole results can be compared at once. The
 * table covers read boundaries and stray bytes; the other tests cover the length limit and
 * reset().
 */
#include "SysExFramer.h"

#include <gtest/gtest.h>

#include <vector>

using kpm::devapi::SysExFramer;
using Bytes = std::vector<std::uint8_t>;

namespace
{
// The framer comes in by reference and keeps its state between calls, so a test can leave half a
// frame in it beforehand. The callback copies the bytes, so the result does not depend on how long
// the pointer stays valid.
std::vector<Bytes> frame(SysExFramer& framer, const std::vector<Bytes>& reads)
{
    std::vector<Bytes> frames;
    for (const auto& read : reads)
        framer.feed(read.data(), read.size(),
                    [&](const std::uint8_t* f, std::size_t n) { frames.emplace_back(f, f + n); });
    return frames;
}

const Bytes kSwitch = {0xF0, 0x7D, 0x7F, 0x49, 0x22, 0x7F, 0xF7};
const Bytes kPedal = {0xF0, 0x7D, 0x7F, 0x49, 0x26, 0x40, 0xF7};

struct Case
{
    const char* name;
    std::vector<Bytes> reads;
    std::vector<Bytes> want;
};

Bytes join(const Bytes& a, const Bytes& b)
{
    Bytes out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

TEST(SysExFramerTest, CutsTheStreamIntoFrames)
{
    const Case cases[] = {
        {"one read, one frame", {kSwitch}, {kSwitch}},
        {"two frames in one read", {join(kSwitch, kPedal)}, {kSwitch, kPedal}},
        {"a frame split over three reads",
         {Bytes(kSwitch.begin(), kSwitch.begin() + 2), Bytes(kSwitch.begin() + 2, kSwitch.begin() + 5),
          Bytes(kSwitch.begin() + 5, kSwitch.end())},
         {kSwitch}},
        {"the end of one frame and the start of the next in one read",
         {Bytes(kSwitch.begin(), kSwitch.begin() + 4),
          join(Bytes(kSwitch.begin() + 4, kSwitch.end()), Bytes(kPedal.begin(), kPedal.begin() + 3)),
          Bytes(kPedal.begin() + 3, kPedal.end())},
         {kSwitch, kPedal}},
        {"bytes outside a frame are dropped", {join(Bytes{0x01, 0x02, 0xF7, 0x90}, kSwitch)}, {kSwitch}},
        {"a frame without its end is abandoned at the next F0",
         {Bytes{0xF0, 0x7D, 0x7F, 0x49, 0x22}, kPedal},
         {kPedal}},
        {"another status byte abandons the frame", {Bytes{0xF0, 0x7D, 0x90, 0x22, 0xF7}}, {}},
        {"an empty frame is still a frame", {Bytes{0xF0, 0xF7}}, {Bytes{0xF0, 0xF7}}},
    };
    for (const auto& c : cases)
    {
        // A new framer per case keeps an unfinished frame from reaching the next case.
        SysExFramer framer;
        EXPECT_EQ(frame(framer, c.reads), c.want) << c.name;
    }
}

TEST(SysExFramerTest, DropsAFrameTooLongToHoldAndRecovers)
{
    SysExFramer framer;
    // The size includes F0 and F7, so this frame is ten bytes over the limit.
    Bytes longFrame(SysExFramer::kMaxFrame + 10, 0x01);
    longFrame.front() = 0xF0;
    longFrame.back() = 0xF7;
    EXPECT_EQ(frame(framer, {longFrame, kSwitch}), std::vector<Bytes>{kSwitch});

    // The longest frame that fits is delivered whole.
    Bytes fits(SysExFramer::kMaxFrame, 0x02);
    fits.front() = 0xF0;
    fits.back() = 0xF7;
    EXPECT_EQ(frame(framer, {fits}), std::vector<Bytes>{fits});
}

TEST(SysExFramerTest, ResetForgetsAHalfFrame)
{
    SysExFramer framer;
    Bytes half(kSwitch.begin(), kSwitch.begin() + 4);
    // The split is 4 + 3 bytes: F0 7D 7F 49, then 22 7F F7. Without the reset the second part
    // would complete kSwitch.
    Bytes rest(kSwitch.begin() + 4, kSwitch.end());
    framer.feed(half.data(), half.size(), [](const std::uint8_t*, std::size_t) {});
    framer.reset();
    EXPECT_TRUE(frame(framer, {rest}).empty());
}
} // namespace
