/*
 * Converts a Header to and from a fixed layout with little-endian numbers, so the bytes do not
 * depend on the machine's own order. write fills a zeroed block, using pathField and put32, and
 * appends it to the output. read checks the size first, then decodes each field at the same offset
 * and replaces numbers that are out of range.
 */
#include "StateChunk.h"

#include <cmath>
#include <cstring>

namespace StateChunk
{
namespace
{
// Bytes 272 to 279, between the index and the assigner block, stay zero on writing and are not
// looked at on reading.
constexpr std::size_t inputOffset = 260;
constexpr std::size_t masterOffset = 264;
constexpr std::size_t indexOffset = 268;
constexpr std::size_t editedOffset = 372;
constexpr int numSlots = 128;

void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = (std::uint8_t)(v >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* p)
{
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 | (std::uint32_t)p[3] << 24;
}

// The longest prefix of at most limit bytes that ends on a character.
std::size_t utf8Cut(const char* text, std::size_t length, std::size_t limit)
{
    if (length <= limit)
        return length;
    // text[cut] is the first byte to be dropped; if it continues a character, the cut moves back
    // to that character's start. With limit 259 and a three-byte character starting at 258, the
    // result is 258.
    std::size_t cut = limit;
    while (cut > 0 && ((unsigned char)text[cut] & 0xc0) == 0x80)
        --cut;
    return cut;
}
} // namespace

juce::MemoryBlock pathField(const juce::String& path)
{
    juce::MemoryBlock field(pathSize, true);
    // The last byte stays zero, so read finds a terminator even after a cut.
    const std::size_t limit = pathSize - 1;
    auto text = path.toStdString();
    if (text.size() > limit)
        text = juce::File(path).getFileNameWithoutExtension().toStdString();
    std::memcpy(field.getData(), text.data(), utf8Cut(text.data(), text.size(), limit));
    return field;
}

void write(const Header& header, juce::MemoryBlock& out)
{
    std::uint8_t bytes[headerSize] = {};
    const auto path = pathField(header.bankPath);
    std::memcpy(bytes, path.getData(), pathSize);
    put32(bytes + inputOffset, (std::uint32_t)header.inputSource);
    std::uint32_t masterBits = 0;
    std::memcpy(&masterBits, &header.master, 4);
    put32(bytes + masterOffset, masterBits);
    put32(bytes + indexOffset, (std::uint32_t)header.patchIndex);
    std::memcpy(bytes + assignerOffset, header.assigner.data(), assignerSize);
    put32(bytes + editedOffset, header.edited ? 1u : 0u);
    out.append(bytes, headerSize);
}

bool read(const void* data, std::size_t size, Header& header)
{
    if (data == nullptr || size < headerSize)
        return false;
    const auto* bytes = static_cast<const std::uint8_t*>(data);

    const auto* end = static_cast<const std::uint8_t*>(std::memchr(bytes, 0, pathSize));
    header.bankPath = end != nullptr ? juce::String::fromUTF8((const char*)bytes, (int)(end - bytes)) : juce::String();

    // Read as unsigned, so a stored -1 becomes 4294967295 and fails the single comparison.
    const auto source = get32(bytes + inputOffset);
    header.inputSourceValid = source <= 2;
    header.inputSource = header.inputSourceValid ? (int)source : 0;

    const auto masterBits = get32(bytes + masterOffset);
    float master = 0.0f;
    std::memcpy(&master, &masterBits, 4);
    header.masterValid = std::isfinite(master) && master >= 0.0f && master <= 1.0f;
    header.master = header.masterValid ? master : 0.0f;

    const auto index = get32(bytes + indexOffset);
    // Index 127 is kept, while 128 becomes 0.
    header.patchIndex = index < (std::uint32_t)numSlots ? (int)index : 0;

    std::memcpy(header.assigner.data(), bytes + assignerOffset, assignerSize);
    header.edited = get32(bytes + editedOffset) != 0;
    return true;
}
} // namespace StateChunk
