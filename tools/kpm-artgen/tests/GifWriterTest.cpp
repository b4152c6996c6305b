#include "GifWriter.h"
#include "KGifReader.h"
#include "Paint.h"

#include <gtest/gtest.h>

namespace
{
juce::Image decode(const juce::MemoryBlock& bytes) { return KGifReader::decode(bytes.getData(), bytes.getSize()); }

// Colours already on the encoder's 6x6x6 cube come back unchanged, and
// pixels below half alpha come back transparent.
juce::Colour cubeColour(int i)
{
    return juce::Colour((juce::uint8)((i / 36) % 6 * 51), (juce::uint8)((i / 6) % 6 * 51), (juce::uint8)(i % 6 * 51));
}

TEST(GifWriter, RoundTripsThroughADecoder)
{
    struct Case
    {
        const char* what;
        int width, height;
        bool noisy;
    };
    // Noise of 216 colours fills the 4096-code table many times over, which
    // exercises the widening of the codes and the table reset; the flat
    // picture exercises long runs; 1x1 the smallest stream.
    const Case cases[] = {{"noise", 181, 157, true}, {"flat", 300, 40, false}, {"single", 1, 1, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto image = artgen::newImage(c.width, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const int n = c.noisy ? (int)(artgen::hashNoise(x, y, 5) * 250.0f) : (x / 50) * 7;
                image.setPixelAt(x, y, n >= 216 ? juce::Colours::transparentBlack : cubeColour(n));
            }

        const auto bytes = artgen::encodeGif(image);
        ASSERT_GT(bytes.getSize(), 6u);
        EXPECT_EQ(0, memcmp(bytes.getData(), "GIF89a", 6));
        const auto back = decode(bytes);
        ASSERT_TRUE(back.isValid());
        ASSERT_EQ(c.width, back.getWidth());
        ASSERT_EQ(c.height, back.getHeight());
        int wrong = 0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
            {
                const auto want = image.getPixelAt(x, y);
                const auto got = back.getPixelAt(x, y);
                if (want.getAlpha() == 0 ? got.getAlpha() != 0 : got.getARGB() != want.getARGB())
                    ++wrong;
            }
        EXPECT_EQ(0, wrong);
    }
}

TEST(GifWriter, MapsColoursToTheNearestCubeLevel)
{
    auto image = artgen::newImage(2, 1);
    image.setPixelAt(0, 0, juce::Colour(0xff1a80e6)); // 26, 128, 230 -> 51, 153, 255
    image.setPixelAt(1, 0, juce::Colour(0x7fffffff)); // below half alpha
    const auto back = decode(artgen::encodeGif(image));
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(juce::Colour(0xff3399ff).getARGB(), back.getPixelAt(0, 0).getARGB());
    EXPECT_EQ(0, back.getPixelAt(1, 0).getAlpha());
}
} // namespace
