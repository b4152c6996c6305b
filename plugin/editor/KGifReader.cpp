#include "KGifReader.h"

#include <cstring>
#include <vector>

namespace KGifReader
{
juce::Image decode(const void* data, size_t size)
{
    const auto* b = static_cast<const juce::uint8*>(data);
    size_t at = 0;
    auto need = [&](size_t n) { return at + n <= size; };
    auto u16 = [&](size_t p) { return (int)b[p] | ((int)b[p + 1] << 8); };
    if (!need(13) || memcmp(b, "GIF89a", 6) != 0)
        return {};
    const int flags = b[10];
    at = 13;
    std::vector<juce::PixelARGB> palette;
    if ((flags & 0x80) != 0)
    {
        const int entries = 2 << (flags & 7);
        if (!need((size_t)entries * 3))
            return {};
        for (int i = 0; i < entries; ++i, at += 3)
            palette.emplace_back(255, b[at], b[at + 1], b[at + 2]);
    }
    int transparent = -1;
    while (need(1) && b[at] == 0x21)
    {
        if (!need(3))
            return {};
        const int label = b[at + 1];
        at += 2;
        if (label == 0xF9 && need(6) && (b[at + 1] & 1) != 0)
            transparent = b[at + 4];
        while (need(1) && b[at] != 0)
            at += 1 + b[at];
        ++at;
    }
    if (!need(11) || b[at] != 0x2C)
        return {};
    const int w = u16(at + 5), h = u16(at + 7);
    if ((b[at + 9] & 0xC0) != 0 || w <= 0 || h <= 0)
        return {};
    at += 10;
    const int minCode = b[at++];
    if (minCode < 2 || minCode > 8)
        return {};
    std::vector<juce::uint8> stream;
    while (need(1) && b[at] != 0)
    {
        const size_t n = b[at];
        if (!need(1 + n))
            return {};
        stream.insert(stream.end(), b + at + 1, b + at + 1 + n);
        at += 1 + n;
    }

    const int clear = 1 << minCode, end = clear + 1;
    std::vector<int> prefix(4096, -1);
    std::vector<juce::uint8> suffix(4096, 0);
    for (int i = 0; i < clear; ++i)
        suffix[(size_t)i] = (juce::uint8)i;
    std::vector<juce::uint8> out, chain;
    int codeSize = minCode + 1, next = end + 1, prev = -1;
    size_t bit = 0;
    auto first = [&](int code)
    {
        while (prefix[(size_t)code] >= 0)
            code = prefix[(size_t)code];
        return suffix[(size_t)code];
    };
    auto emit = [&](int code)
    {
        chain.clear();
        for (; code >= 0; code = prefix[(size_t)code])
            chain.push_back(suffix[(size_t)code]);
        out.insert(out.end(), chain.rbegin(), chain.rend());
    };
    while (bit + (size_t)codeSize <= stream.size() * 8)
    {
        int code = 0;
        for (int i = 0; i < codeSize; ++i, ++bit)
            code |= ((stream[bit >> 3] >> (bit & 7)) & 1) << i;
        if (code == clear)
        {
            codeSize = minCode + 1;
            next = end + 1;
            prev = -1;
            continue;
        }
        if (code == end)
            break;
        if (prev < 0)
        {
            if (code >= clear)
                return {};
            emit(code);
            prev = code;
            continue;
        }
        juce::uint8 head;
        if (code < next)
            head = first(code);
        else if (code == next)
            head = first(prev);
        else
            return {};
        if (next < 4096)
        {
            prefix[(size_t)next] = prev;
            suffix[(size_t)next] = head;
            ++next;
            if (next == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        emit(code);
        prev = code;
    }
    if (out.size() < (size_t)w * (size_t)h)
        return {};

    juce::Image image(juce::Image::ARGB, w, h, true);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const int index = out[(size_t)(y * w + x)];
            if (index == transparent || index >= (int)palette.size())
                continue;
            const auto& p = palette[(size_t)index];
            image.setPixelAt(x, y, juce::Colour(p.getRed(), p.getGreen(), p.getBlue()));
        }
    return image;
}
} // namespace KGifReader
