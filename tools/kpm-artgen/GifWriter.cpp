/*
 * Turns pixels into palette indices, the indices into LZW codes and the codes into a byte stream,
 * which is then cut into the blocks of a GIF file. The colour table written to the file has to
 * follow the same formula as the index calculation, or colours would be swapped. The compressor's
 * code table and code width must grow in step with those a decoder rebuilds from the stream.
 */
#include "GifWriter.h"

#include <array>
#include <unordered_map>
#include <vector>

namespace artgen
{
namespace
{
constexpr int kTransparentIndex = 255;
constexpr int kMinCodeSize = 8;
constexpr int kMaxCodes = 4096;

// Rounds to the nearest of six levels 51 apart: 25 gives 0, 26 gives 1 and 255 gives 5.
int cubeLevel(juce::uint8 v) { return (v * 5 + 127) / 255; }

juce::uint8 paletteIndex(juce::PixelARGB p)
{
    // Colours are stored multiplied by alpha; without this step, partly transparent pixels would
    // come out too dark.
    p.unpremultiply();
    if (p.getAlpha() < 128)
        return kTransparentIndex;
    // The highest result is 215, so a colour can never collide with the transparent index.
    return (juce::uint8)(cubeLevel(p.getRed()) * 36 + cubeLevel(p.getGreen()) * 6 + cubeLevel(p.getBlue()));
}

// Packs variable-width LZW codes least significant bit first, as GIF wants.
class BitPacker
{
public:
    void put(int code, int width)
    {
        // At most 7 bits wait here between calls, so a 12-bit code always fits into the 32-bit
        // accumulator.
        accumulator |= (juce::uint32)code << bits;
        bits += width;
        while (bits >= 8)
        {
            bytes.push_back((juce::uint8)(accumulator & 0xff));
            accumulator >>= 8;
            bits -= 8;
        }
    }

    // Pads the last byte with zero bits. The bytes are moved out, so a packer serves for one
    // stream.
    std::vector<juce::uint8> finish()
    {
        if (bits > 0)
            bytes.push_back((juce::uint8)(accumulator & 0xff));
        return std::move(bytes);
    }

private:
    std::vector<juce::uint8> bytes;
    juce::uint32 accumulator = 0;
    int bits = 0;
};

std::vector<juce::uint8> compress(const std::vector<juce::uint8>& indices)
{
    const int clearCode = 1 << kMinCodeSize;
    const int endCode = clearCode + 1;
    BitPacker out;
    std::unordered_map<juce::uint32, int> table;
    int nextCode = endCode + 1;
    int width = kMinCodeSize + 1;

    out.put(clearCode, width);
    if (indices.empty())
    {
        out.put(endCode, width);
        return out.finish();
    }

    int prefix = indices[0];
    for (size_t i = 1; i < indices.size(); ++i)
    {
        // The prefix is below 4096 and the index takes 8 bits, so each pair has a key of its own.
        const juce::uint32 key = ((juce::uint32)prefix << 8) | indices[i];
        auto found = table.find(key);
        if (found != table.end())
        {
            prefix = found->second;
            continue;
        }

        out.put(prefix, width);
        if (nextCode < kMaxCodes)
        {
            // The decoder widens its codes one code later than the encoder
            // adds them, so widen once the new code no longer fits.
            table.emplace(key, nextCode);
            // Adding code 512 at width 9 widens to 10, while 511 still fits.
            if (nextCode == (1 << width) && width < 12)
                ++width;
            ++nextCode;
        }
        else
        {
            // The clear code must go out at the old width, before the reset.
            out.put(clearCode, width);
            table.clear();
            nextCode = endCode + 1;
            width = kMinCodeSize + 1;
        }
        prefix = indices[i];
    }
    // The last matched run is still pending when the loop ends.
    out.put(prefix, width);
    out.put(endCode, width);
    return out.finish();
}

// Low byte first; holds values up to 65535.
void put16(juce::MemoryOutputStream& out, int v)
{
    out.writeByte((char)(v & 0xff));
    out.writeByte((char)((v >> 8) & 0xff));
}
} // namespace

juce::MemoryBlock encodeGif(const juce::Image& source)
{
    // The cast to PixelARGB below relies on this format.
    const juce::Image image = source.convertedToFormat(juce::Image::ARGB);
    const int w = image.getWidth();
    const int h = image.getHeight();
    std::vector<juce::uint8> indices;
    indices.reserve((size_t)(w * h));
    {
        const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                indices.push_back(
                    paletteIndex(*reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(x, y))));
    }

    juce::MemoryOutputStream out;
    out.write("GIF89a", 6);
    put16(out, w);
    put16(out, h);
    out.writeByte((char)0xF7); // global table of 256 entries
    out.writeByte(0);
    out.writeByte(0);
    for (int i = 0; i < 256; ++i)
    {
        // Reverses paletteIndex: entry 47 is levels 1, 1, 5, hence 51, 51, 255. Entries from 216
        // on are black filler.
        const bool inCube = i < 216;
        out.writeByte((char)(inCube ? (i / 36) * 51 : 0));
        out.writeByte((char)(inCube ? ((i / 6) % 6) * 51 : 0));
        out.writeByte((char)(inCube ? (i % 6) * 51 : 0));
    }

    // Graphic control extension: transparency on, no delay.
    const char control[] = {'\x21', '\xF9', '\x04', '\x01', '\x00', '\x00', (char)kTransparentIndex, '\x00'};
    out.write(control, sizeof(control));

    out.writeByte(0x2C);
    put16(out, 0);
    put16(out, 0);
    put16(out, w);
    put16(out, h);
    out.writeByte(0);
    out.writeByte((char)kMinCodeSize);

    const auto data = compress(indices);
    // A block's length must fit one byte: 1000 bytes become three blocks of 255 and one of 235.
    // The zero length after the loop ends the data.
    for (size_t at = 0; at < data.size(); at += 255)
    {
        const size_t n = std::min<size_t>(255, data.size() - at);
        out.writeByte((char)n);
        out.write(data.data() + at, n);
    }
    out.writeByte(0);
    out.writeByte(0x3B);
    return out.getMemoryBlock();
}
} // namespace artgen
