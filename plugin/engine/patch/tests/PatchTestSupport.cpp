/*
 * Builds the bytes and records that the patch tests feed to the codec and compare with its
 * results. Words and floats go through get32 and put32, which address a chunk by absolute byte
 * offset and throw std::out_of_range past its end. A test usually starts from sampleRecord or
 * emptyChunk, alters bytes, calls fixCrc if the body changed, and wraps the chunk with bankOf when
 * it needs a bank.
 */
#include "PatchTestSupport.h"

#include "CRCLib.h"
#include "EngineTestSupport.h"

#include <cstring>

namespace PatchTest
{
std::uint32_t get32(const Bytes& b, std::size_t offset)
{
    // Lowest byte first, whatever the machine's own order: bytes 01 02 00 00 give 0x0201, which is
    // 513.
    return (std::uint32_t)b.at(offset) | ((std::uint32_t)b.at(offset + 1) << 8) |
           ((std::uint32_t)b.at(offset + 2) << 16) | ((std::uint32_t)b.at(offset + 3) << 24);
}

void put32(Bytes& b, std::size_t offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        b.at(offset + (std::size_t)i) = (std::uint8_t)(value >> (8 * i));
}

float getFloat(const Bytes& b, std::size_t offset)
{
    const auto bits = get32(b, offset);
    float v;
    // memcpy moves the bit pattern without the undefined behaviour of a pointer cast.
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void putFloat(Bytes& b, std::size_t offset, float value)
{
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    put32(b, offset, bits);
}

void fixCrc(Bytes& chunk)
{
    // The word at 48 is the body length, the one at 52 its CRC, and the body starts at 92. The
    // pointer is not range checked, so the chunk must really hold 92 plus that many bytes.
    const auto body = get32(chunk, 48);
    put32(chunk, 52, CRCLib::CalcCRC32(chunk.data() + 92, body));
}

Bytes toBytes(const juce::MemoryBlock& block)
{
    const auto* p = static_cast<const std::uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}

juce::MemoryBlock toBlock(const Bytes& bytes) { return juce::MemoryBlock(bytes.data(), bytes.size()); }

Bytes encode(const PatchRecord& record)
{
    juce::MemoryBlock out;

    if (!PatchChunk::encode(record, out))
        return {};

    return toBytes(out);
}

Bytes emptyChunk() { return encode(PatchRecord::makeEmpty()); }

PatchRecord sampleRecord(const juce::String& name)
{
    const float driveValues[] = {0.25f, 1.0f, 0.0f, 0.75f};
    const float ampValues[] = {0.5f, 0.125f};
    const float micValues[] = {1.0f};

    auto r = PatchRecord::makeEmpty();
    r.name = name;
    r.pickupSelect = 2;
    r.patchLevel = 0.625f;
    r.items.clear();
    r.items.push_back(FloorItem::makeEffect(EffectRecord::make("Drive", driveValues, 4)));
    r.items.push_back(FloorItem::makeAmpModel(EffectRecord::make("Amp", ampValues, 2), std::nullopt,
                                              EffectRecord::make("Mic", micValues, 1)));
    r.items.push_back(FloorItem::makeEffect(EffectRecord::make("Delay")));
    // rows[0] leads to 1, then 2, then 3, then the output. Row 1 also fills index 1 of its arrays,
    // so the second position holds values other than the defaults.
    r.rows.assign(4, RoutingRow());
    r.rows[0].nextEntry[0] = 1;
    r.rows[1].nextEntry[0] = 2;
    r.rows[1].nextEntry[1] = 3;
    r.rows[1].nextInJack[1] = 1;
    r.rows[1].shieldRoute[1] = 1;
    r.rows[2].nextEntry[0] = 3;
    r.rows[3].nextEntry[0] = RoutingRow::outputEntry;
    return r;
}

Bytes bankOf(const Bytes& chunk)
{
    Bytes bank(4, 0);

    for (int i = 0; i < 128; ++i)
        bank.insert(bank.end(), chunk.begin(), chunk.end());

    // The length counts its own four bytes: a chunk of 1000 bytes gives 4 + 128 * 1000 = 128004.
    put32(bank, 0, (std::uint32_t)bank.size());
    return bank;
}

bool writeFile(const juce::File& file, const Bytes& bytes) { return file.replaceWithData(bytes.data(), bytes.size()); }

Bytes readFile(const juce::File& file)
{
    juce::MemoryBlock data;
    file.loadFileAsData(data);
    return toBytes(data);
}

juce::File freshFolder(const juce::String& name)
{
    auto folder = EngineTest::root().getChildFile("patch").getChildFile(name);
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace PatchTest
