#include "EmbeddedArt.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
juce::Image decode(const juce::MemoryBlock& bytes)
{
    juce::MemoryInputStream in(bytes, false);
    auto* format = juce::ImageFileFormat::findImageFormatForStream(in);
    if (format == nullptr)
        return {};
    in.setPosition(0);
    return format->decodeImage(in);
}

// Every embedded picture encodes in its suffix's format and decodes back at
// its size; names are unique without regard to case, as the archive reader
// and the file systems of the other platforms ignore it.
TEST(EmbeddedPictures, EncodeInTheirFormatAtTheirSize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::set<juce::String> seen;
    for (const auto& p : artgen::embeddedPictures())
    {
        SCOPED_TRACE(p.relativePath().toStdString());
        EXPECT_TRUE(seen.insert(p.relativePath().toLowerCase()).second);
        const auto bytes = artgen::encodePicture(p, p.render());
        const char* magic = p.ext == "png" ? "\x89PNG" : p.ext == "gif" ? "GIF8" : "\xff\xd8\xff";
        ASSERT_GE(bytes.getSize(), 4u);
        EXPECT_EQ(0, memcmp(bytes.getData(), magic, 3));
        const auto image = decode(bytes);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(p.width, image.getWidth());
        EXPECT_EQ(p.height, image.getHeight());
    }
}
} // namespace
