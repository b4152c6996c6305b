/*
 * Pins the binary layout of a patch chunk and the rules that decide whether one is accepted. The
 * first tests encode known records and compare words at fixed offsets. Later ones send records
 * through encode and decode, or damage valid bytes and check the verdict. The offsets are written
 * out here instead of being taken from the encoder, so a layout change that encoder and decoder
 * share still fails. Where a test needs a body rule to be the cause of a refusal, it must
 * recompute the CRC after its last change to the body.
 */
#include "PatchChunk.h"
#include "CRCLib.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace PatchTest;

namespace
{
// Header words used below: magic at 0, body length at 48, body CRC at 52, 24 name bytes at 56,
// netlist length at 80, assigner length at 84, pick-up select at 88. The body follows as the
// assigner section and then the netlist.
constexpr std::size_t header = 92;
// Nine controls of 136 bytes each, 16 of header and five slots of 24: 9 x (16 + 120) = 1224.
constexpr std::size_t assignerLength = 1224;
constexpr std::size_t netlistStart = header + assignerLength;

// Exactly 44 characters, so the literal's own terminator falls on byte 44, which the corruption
// table shows to be part of the check.
const char* const magicText = "OVIX KPM       MACHINE PARAMETER VER0001    ";

// Callers that only want the verdict leave out null, and the decoded record then goes to a scratch
// object that is thrown away.
bool decodes(const Bytes& b, PatchRecord* out = nullptr)
{
    PatchRecord scratch;
    return PatchChunk::decode(b.data(), b.size(), out != nullptr ? *out : scratch);
}

// Uses EXPECT and not ASSERT because the fatal gtest macros return without a value and so do not
// compile in a function that returns a record. After a failure the caller gets whatever decode
// left in the record.
PatchRecord roundTrip(const PatchRecord& in)
{
    PatchRecord out;
    const auto bytes = encode(in);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(decodes(bytes, &out));
    return out;
}
} // namespace

TEST(CRCLibTest, MatchesTheStandardCheckValues)
{
    // The published check value of the common CRC-32 over the nine ASCII digits; a different
    // polynomial, bit order or final inversion would change it.
    EXPECT_EQ(CRCLib::CalcCRC32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(CRCLib::CalcCRC32("", 0), 0u);
    // A null pointer gives 0 even with a length of 10, so the length must not lead to a read.
    EXPECT_EQ(CRCLib::CalcCRC32(nullptr, 10), 0u);
    // Zero bytes still change the result because the register starts as all ones. A CRC started at
    // 0 could not tell runs of zeros of different length apart.
    const std::uint8_t zeros[4] = {};
    EXPECT_EQ(CRCLib::CalcCRC32(zeros, 4), 0x2144DF1Cu);
}

TEST(PatchChunkTest, EmptyPatchHeaderAndBodyLayout)
{
    const auto b = emptyChunk();
    // The netlist is a 12-byte header, one 24-byte row for the floor input plus one for the single
    // item, and one amp model of 2320 bytes: 12 + 48 + 2320 = 2380.
    constexpr std::size_t netlistLength = 12 + 2 * 24 + 2320;
    ASSERT_EQ(b.size(), header + assignerLength + netlistLength);

    EXPECT_EQ(std::memcmp(b.data(), magicText, 44), 0);
    for (std::size_t i = 44; i < 48; ++i)
        EXPECT_EQ(b[i], 0) << i;

    // The body length leaves out the 92 header bytes, and so does the CRC on the next line. Header
    // fields can therefore change without a new CRC.
    EXPECT_EQ(get32(b, 48), assignerLength + netlistLength);
    EXPECT_EQ(get32(b, 52), CRCLib::CalcCRC32(b.data() + header, b.size() - header));
    EXPECT_EQ(std::memcmp(b.data() + 56, "No Name", 7), 0);
    // The name field runs from 56 to 79. Seven characters are used here, so the other 17 bytes
    // must be zero and not left over from memory.
    for (std::size_t i = 63; i < 80; ++i)
        EXPECT_EQ(b[i], 0) << i;
    EXPECT_EQ(get32(b, 80), netlistLength);
    EXPECT_EQ(get32(b, 84), assignerLength);
    EXPECT_EQ(get32(b, 88), 0u);

    // Nine controls of a 16-byte zero header and five 24-byte slot records:
    // target 0, parameter 0, steps 0 and 0, no type, reserved 0.
    for (std::size_t control = 0; control < 9; ++control)
    {
        const auto start = header + 136 * control;
        for (std::size_t i = 0; i < 16; i += 4)
            EXPECT_EQ(get32(b, start + i), 0u);
        for (std::size_t slot = 0; slot < 5; ++slot)
        {
            const auto rec = start + 16 + 24 * slot;
            // Only the type word is not zero: all bits set stands for no type, so a slot record
            // cleared with plain zeros would not match.
            const std::uint32_t want[6] = {0, 0, 0, 0, 0xFFFFFFFFu, 0};
            for (std::size_t f = 0; f < 6; ++f)
                EXPECT_EQ(get32(b, rec + 4 * f), want[f]) << "control " << control << " slot " << slot;
        }
    }

    const auto n = netlistStart;
    // The netlist opens with the item count F, the patch level and the byte size R of the routing
    // rows, with R = 24 x (F + 1). For F = 1 that is 48.
    EXPECT_EQ(get32(b, n), 1u);
    EXPECT_EQ(getFloat(b, n + 4), 0.5f);
    EXPECT_EQ(get32(b, n + 8), 48u);
    // Each row holds two jacks of three words: next entry, in-jack and shield route. Row 0 is the
    // floor input and leads to entry 1; row 1 is the amp model and leads to the output, written as
    // 0xFFFFFFFF. A next entry of 0 means the jack has no wire.
    const std::uint32_t rows[12] = {1, 0, 0, 0, 0, 0, 0xFFFFFFFFu, 0, 0, 0, 0, 0};
    for (std::size_t f = 0; f < 12; ++f)
        EXPECT_EQ(get32(b, n + 12 + 4 * f), rows[f]) << "routing word " << f;

    // One amp model: marker 1, a zero word, three all-zero records, two zero words.
    const auto entry = n + 60;
    EXPECT_EQ(get32(b, entry), 1u);
    for (std::size_t i = entry + 4; i < b.size(); ++i)
        ASSERT_EQ(b[i], 0) << "amp model byte " << i - entry;
}

TEST(PatchChunkTest, EffectAndRoutingBytesLandWhereReadersExpectThem)
{
    const auto b = encode(sampleRecord());
    ASSERT_FALSE(b.empty());
    const auto n = netlistStart;
    EXPECT_EQ(get32(b, 88), 2u);
    EXPECT_EQ(get32(b, n), 3u);
    EXPECT_EQ(getFloat(b, n + 4), 0.625f);
    // Three items need four rows, 4 x 24 = 96 bytes.
    EXPECT_EQ(get32(b, n + 8), 96u);
    // Row 1: jack 0 to entry 2 in-jack 0 route 0; jack 1 to entry 3 in-jack 1 route 1.
    const std::uint32_t row1[6] = {2, 0, 0, 3, 1, 1};
    for (std::size_t f = 0; f < 6; ++f)
        EXPECT_EQ(get32(b, n + 12 + 24 + 4 * f), row1[f]);
    // 72 is three rows on, so this is jack 0 of the last item, which leads to the floor output.
    EXPECT_EQ(get32(b, n + 12 + 72), 0xFFFFFFFFu);

    // Entries follow the last row without a gap. An effect entry is a marker of 0 and one 768-byte
    // record, 772 bytes in all.
    const auto drive = n + 12 + 96;
    EXPECT_EQ(get32(b, drive), 0u);
    const char16_t name[] = u"Drive";
    // Names are stored as 16-bit units, low byte first. Six rounds cover the five letters and the
    // terminator that the array includes.
    for (std::size_t i = 0; i < 6; ++i)
    {
        EXPECT_EQ(b[drive + 4 + 2 * i], (std::uint8_t)name[i]);
        EXPECT_EQ(b[drive + 4 + 2 * i + 1], 0);
    }
    // Parameters are 4-byte floats from byte 640 of the record, so index 3 lies 12 bytes further
    // on.
    EXPECT_EQ(getFloat(b, drive + 4 + 640), 0.25f);
    EXPECT_EQ(getFloat(b, drive + 4 + 640 + 12), 0.75f);

    // An amp model entry is marker 1, a zero word, the amplifier, cabinet and microphone records
    // at 8, 776 and 1544, and two zero words: 8 + 3 x 768 + 8 = 2320. The three records keep fixed
    // places even when one is absent.
    const auto amp = drive + 772;
    EXPECT_EQ(get32(b, amp), 1u);
    EXPECT_EQ(get32(b, amp + 4), 0u);
    EXPECT_EQ(b[amp + 8], 'A');
    for (std::size_t i = 0; i < 768; ++i)
        ASSERT_EQ(b[amp + 8 + 768 + i], 0) << "a missing cabinet is written as zeros";
    EXPECT_EQ(b[amp + 8 + 1536], 'M');
    EXPECT_EQ(get32(b, amp + 2312), 0u);
    EXPECT_EQ(get32(b, amp + 2316), 0u);
    EXPECT_EQ(get32(b, amp + 2320), 0u) << "marker of the second effect";
    // The size shows that nothing follows the last entry: no padding and no trailer.
    EXPECT_EQ(b.size(), amp + 2320 + 772);
}

TEST(PatchChunkTest, RoundTripKeepsEveryField)
{
    const auto in = sampleRecord();
    const auto out = roundTrip(in);
    EXPECT_EQ(out.name, in.name);
    EXPECT_EQ(out.pickupSelect, in.pickupSelect);
    EXPECT_EQ(out.patchLevel, in.patchLevel);
    EXPECT_EQ(out.assignerSection, in.assignerSection);
    EXPECT_EQ(out.rows, in.rows);
    // Fatal on purpose, because the lines below index items 0 to 2.
    ASSERT_EQ(out.items.size(), 3u);
    EXPECT_EQ(out.items[0].kind, FloorItem::Kind::effect);
    EXPECT_EQ(out.items[0].effect, in.items[0].effect);
    EXPECT_EQ(out.items[0].effect.getTypeName(), "Drive");
    EXPECT_EQ(out.items[0].effect.getValue(3), 0.75f);
    EXPECT_EQ(out.items[1].kind, FloorItem::Kind::ampModel);
    EXPECT_EQ(out.items[1].amplifier, in.items[1].amplifier);
    // Absence has no flag of its own in the chunk; an all-zero record is what reads back as no
    // cabinet.
    EXPECT_FALSE(out.items[1].cabinet.has_value()) << "an amp model without cabinet reads back without one";
    EXPECT_EQ(out.items[1].microphone, in.items[1].microphone);
    EXPECT_EQ(out.items[2].effect.getTypeName(), "Delay");
}

TEST(PatchChunkTest, NamesKeepTwentyFourCharactersWithoutTerminator)
{
    struct Case
    {
        const char* given;
        const char* readBack;
    };
    // The third name fills the field exactly and leaves no room for a terminator, so a reader must
    // stop after 24 bytes. The fourth loses Y and Z.
    const Case cases[] = {
        {"", ""},
        {"Clean", "Clean"},
        {"ABCDEFGHIJKLMNOPQRSTUVWX", "ABCDEFGHIJKLMNOPQRSTUVWX"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOPQRSTUVWX"},
    };

    for (const auto& c : cases)
    {
        auto record = PatchRecord::makeEmpty();
        record.name = c.given;
        const auto bytes = encode(record);
        ASSERT_FALSE(bytes.empty());
        if (std::strlen(c.readBack) == 24)
        {
            // Byte 79 is the last of the field. A writer that kept room for a terminator would
            // leave 0 here.
            EXPECT_NE(bytes[56 + 23], 0) << "24 characters fill the field: " << c.given;
        }
        PatchRecord out;
        ASSERT_TRUE(decodes(bytes, &out)) << c.given;
        EXPECT_EQ(out.name, juce::String(c.readBack)) << c.given;
    }

    // One byte per character: a Latin-1 letter survives.
    auto record = PatchRecord::makeEmpty();
    // The two UTF-8 bytes of the accented letter become the single byte 0xE9, the fourth character
    // of the name and so at 56 + 3 = 59.
    record.name = juce::String::fromUTF8("Caf\xc3\xa9");
    const auto bytes = encode(record);
    EXPECT_EQ(bytes[59], 0xE9);
    EXPECT_EQ(roundTrip(record).name, record.name);
}

TEST(PatchChunkTest, TypeNamesKeepAtMost255Units)
{
    // The name area has 256 units of two bytes, the last kept for the terminator. Lengths 254 to
    // 256 straddle that limit: 254 and 255 fit whole, 256 and 300 are cut to 255 with the
    // terminator at byte 510.
    for (int length : {0, 1, 254, 255, 256, 300})
    {
        const auto name = juce::String::repeatedString("x", length);
        const auto record = EffectRecord::make(name);
        const auto stored = juce::jmin(length, 255);
        for (int i = 0; i < stored; ++i)
            ASSERT_EQ(record.bytes[(size_t)(2 * i)], 'x') << length;
        EXPECT_EQ(record.bytes[(size_t)(2 * stored)], 0) << length;
        EXPECT_EQ(record.bytes[511], 0);
        EXPECT_EQ(record.bytes[510], 0) << "unit 255 is 0 whenever the name is longer";
        EXPECT_EQ(record.getTypeName(), name.substring(0, 255)) << length;
    }
}

TEST(PatchChunkTest, RecordBytesAreKeptUnchangedThroughARoundTrip)
{
    // A record whose module is not installed here still carries bytes that
    // matter elsewhere: the reserved area and whatever follows the name's
    // terminator are written back exactly as read.
    auto raw = EffectRecord::make("NotInstalledHere");
    // Byte 600 lies between the name area, which ends at 511, and the parameters, which start at
    // 640. The 16-letter name has its terminator at bytes 32 and 33, so byte 100 on the next line
    // is past it.
    raw.bytes[600] = 0x5A;
    raw.bytes[100] = 0x11;
    auto record = PatchRecord::makeEmpty();
    record.items.push_back(FloorItem::makeEffect(raw));
    // Item 0 is the empty patch's amp model, so the same bytes are tested inside an amp model as
    // well as in an effect entry.
    record.items[0].cabinet = raw;
    // The added item needs its own row, since encode refuses a record whose row count is not the
    // item count plus one.
    record.rows.push_back(RoutingRow());

    const auto out = roundTrip(record);
    ASSERT_EQ(out.items.size(), 2u);
    EXPECT_EQ(out.items[1].effect.bytes, raw.bytes);
    ASSERT_TRUE(out.items[0].cabinet.has_value());
    EXPECT_EQ(out.items[0].cabinet->bytes, raw.bytes);
    EXPECT_EQ(encode(out), encode(record));
}

// Values another writer stored past a limit are read, not refused: the
// patch level is mapped here, parameter values are kept for the module
// record to map, and the chunk writes back as it was read.
TEST(PatchChunkTest, StoredValuesOutsideTheirRangeAreRead)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        float stored, read;
    } levels[] = {{1.0000001f, 1.0f}, {-0.25f, 0.0f}, {nan, PatchRecord::defaultPatchLevel}, {INFINITY, 0.5f}};

    for (const auto& level : levels)
    {
        const float values[] = {1.0000001f, nan, -3.0f};
        auto record = sampleRecord();
        // Out-of-range parameters pass through encode, whereas it refuses such a patch level. The
        // level is therefore written into the finished bytes below.
        record.items[0].effect = EffectRecord::make("Drive", values, 3);
        auto b = encode(record);
        ASSERT_FALSE(b.empty());
        putFloat(b, netlistStart + 4, level.stored);
        fixCrc(b);

        PatchRecord out;
        ASSERT_TRUE(decodes(b, &out)) << level.stored;
        EXPECT_EQ(out.patchLevel, level.read) << level.stored;
        EXPECT_EQ(out.items[0].effect.getValue(0), 1.0000001f);
        EXPECT_TRUE(std::isnan(out.items[0].effect.getValue(1)));
        EXPECT_EQ(out.items[0].effect.getValue(2), -3.0f);
        // Only sizes are compared: the mapped level is written back in place of the stored one,
        // which also changes the CRC.
        EXPECT_EQ(encode(out).size(), b.size());
    }
}

TEST(PatchChunkTest, RenamingInPlaceKeepsTheChunkValid)
{
    auto b = encode(sampleRecord());
    // The call gets no buffer length, so the pointer must lead to a complete chunk header. No
    // fixCrc is needed afterwards, because the name lies outside the range the CRC covers.
    ASSERT_TRUE(PatchChunk::updatePatchName(reinterpret_cast<char*>(b.data()), "Renamed"));
    PatchRecord out;
    ASSERT_TRUE(decodes(b, &out));
    EXPECT_EQ(out.name, "Renamed");
    EXPECT_EQ(b[56 + 7], 0) << "the rest of the old name is cleared";

    b[b.size() - 1] ^= 0x01;
    EXPECT_FALSE(decodes(b)) << "a changed body byte breaks the CRC";
}

TEST(PatchChunkTest, ChunkInsideALargerBufferReportsItsLength)
{
    auto b = encode(sampleRecord());
    const auto length = b.size();
    // Bytes after the chunk are allowed here and must not be counted. A bank holds its chunks back
    // to back, so a reader needs this length to find the next one.
    b.resize(length + 100, 0xEE);
    PatchRecord out;
    std::size_t chunkLength = 0;
    ASSERT_TRUE(PatchChunk::decode(b.data(), b.size(), out, &chunkLength));
    EXPECT_EQ(chunkLength, length);
}

TEST(PatchChunkTest, EncodeRefusesRecordsItCouldNotReadBack)
{
    // Each change breaks one rule of an empty patch, which has one item and two rows: a missing
    // row, a target entry past F = 1, an in-jack other than 0 or 1, a level that is not a number
    // or above 1, and more than 100 items. The last case also grows the rows to 102, so that the
    // row count is right and only the item limit is broken.
    const std::function<void(PatchRecord&)> breaks[] = {
        [](PatchRecord& r) { r.rows.pop_back(); },
        [](PatchRecord& r) { r.rows[0].nextEntry[0] = 5; },
        [](PatchRecord& r) { r.rows[1].nextInJack[0] = 2; },
        [](PatchRecord& r) { r.patchLevel = std::numeric_limits<float>::quiet_NaN(); },
        [](PatchRecord& r) { r.patchLevel = 1.5f; },
        [](PatchRecord& r)
        {
            r.items.resize(101, FloorItem::makeAmpModel());
            r.rows.resize(102);
        },
    };

    for (std::size_t i = 0; i < std::size(breaks); ++i)
    {
        auto r = PatchRecord::makeEmpty();
        breaks[i](r);
        juce::MemoryBlock out;
        EXPECT_FALSE(PatchChunk::encode(r, out)) << "case " << i;
        // A refusal must leave the block empty, so that no half-written chunk can be stored by a
        // caller who misses the result.
        EXPECT_EQ(out.getSize(), 0u) << "case " << i;
    }
}

//==============================================================================
// Every validity rule as one corrupted chunk. The base is the sample patch
// (three floor items); crc says whether the CRC is made to match again, so the
// rule under test is the one that fails.
namespace
{
// Places of the sample patch's parts: four rows of 24 bytes, then an effect, an amp model and a
// second effect. They hold only while the sample keeps these three items in this order.
constexpr std::size_t rows = netlistStart + 12;
constexpr std::size_t entries = rows + 96;
constexpr std::size_t ampEntry = entries + 772;
constexpr std::size_t secondEffect = ampEntry + 2320;

struct Corruption
{
    const char* name;
    // Gets a freshly encoded valid chunk and may also change its size.
    std::function<void(Bytes&)> change;
    bool crc;
    // The verdict decode must give. Some entries expect true, to pin what is deliberately
    // tolerated.
    bool valid;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const Corruption& c, std::ostream* os) { *os << c.name; }

// Writes A and N, the assigner and netlist lengths, and leaves the body length B at 48 alone, so
// an entry can make the three disagree.
void setLengths(Bytes& b, std::uint32_t assigner, std::uint32_t netlist)
{
    put32(b, 84, assigner);
    put32(b, 80, netlist);
}

// In the wrap entry A = 0xFFFFFFFF and N = B + 1, whose 32-bit sum is again B; a check that adds
// in 32 bits would accept it. The entry with A = 1228 and N smaller by 4 keeps the sum right and
// must still be refused. A marker of 1 on the last effect asks for 2320 bytes where 772 are left.
// With F = 3 the rows need 96 bytes, so R = 72 fails.
const Corruption corruptions[] = {
    {"unchanged", [](Bytes&) {}, false, true},
    {"byte 44 of the magic", [](Bytes& b) { b[44] = 'X'; }, false, false},
    {"bytes 45 to 47 are not examined", [](Bytes& b) { b[45] = b[46] = b[47] = 'X'; }, false, true},
    {"first magic byte", [](Bytes& b) { b[0] = 'o'; }, false, false},
    {"last magic character", [](Bytes& b) { b[43] = 'x'; }, false, false},
    {"shorter than a header", [](Bytes& b) { b.resize(91); }, false, false},
    {"body one byte past the buffer", [](Bytes& b) { b.pop_back(); }, false, false},
    {"body length huge", [](Bytes& b) { put32(b, 48, 0xFFFFFFF0u); }, false, false},
    {"CRC mismatch", [](Bytes& b) { b[netlistStart + 4] ^= 0x40; }, false, false},
    {"A + N above B", [](Bytes& b) { put32(b, 80, get32(b, 80) + 1); }, false, false},
    {"A + N wraps to B", [](Bytes& b) { setLengths(b, 0xFFFFFFFFu, get32(b, 48) + 1); }, false, false},
    {"assigner longer, netlist shorter", [](Bytes& b) { setLengths(b, 1228, get32(b, 80) - 4); }, false, false},
    {"F above 100", [](Bytes& b) { put32(b, netlistStart, 101); }, true, false},
    {"F larger than the entries", [](Bytes& b) { put32(b, netlistStart, 4); }, true, false},
    {"R not 24 x (F + 1)", [](Bytes& b) { put32(b, netlistStart + 8, 72); }, true, false},
    {"R past the section", [](Bytes& b) { put32(b, netlistStart + 8, 0x7FFFFFF8u); }, true, false},
    {"next entry beyond F", [](Bytes& b) { put32(b, rows + 24, 4); }, true, false},
    {"next entry 100 with F = 3", [](Bytes& b) { put32(b, rows, 100); }, true, false},
    {"next entry 0xFFFFFFFE", [](Bytes& b) { put32(b, rows + 12, 0xFFFFFFFEu); }, true, false},
    {"next entry to the output", [](Bytes& b) { put32(b, rows + 12, 0xFFFFFFFFu); }, true, true},
    {"in-jack 2", [](Bytes& b) { put32(b, rows + 24 + 4, 2); }, true, false},
    {"shield route 2", [](Bytes& b) { put32(b, rows + 24 + 20, 2); }, true, false},
    {"marker 2", [](Bytes& b) { put32(b, secondEffect, 2); }, true, false},
    {"marker 1 where an effect was (entries past the section)", [](Bytes& b) { put32(b, secondEffect, 1); }, true,
     false},
    // Stored values are read, not refused; the structure alone decides.
    {"parameter NaN", [](Bytes& b) { putFloat(b, entries + 4 + 640, std::nanf("")); }, true, true},
    {"parameter infinite", [](Bytes& b) { putFloat(b, ampEntry + 8 + 640, INFINITY); }, true, true},
    {"parameter above 1", [](Bytes& b) { putFloat(b, secondEffect + 4 + 640 + 124, 1.0001f); }, true, true},
    {"parameter below 0", [](Bytes& b) { putFloat(b, ampEntry + 8 + 1536 + 640, -0.0001f); }, true, true},
    {"patch level NaN", [](Bytes& b) { putFloat(b, netlistStart + 4, std::nanf("")); }, true, true},
    {"patch level above 1", [](Bytes& b) { putFloat(b, netlistStart + 4, 2.0f); }, true, true},
    {"netlist shorter than its header",
     [](Bytes& b)
     {
         // Leaves 8 of the 12 netlist header bytes. A, N and B are set to agree with the shorter
         // buffer, so no length check hides the case.
         b.resize(netlistStart + 8);
         setLengths(b, (std::uint32_t)assignerLength, 8);
         put32(b, 48, (std::uint32_t)assignerLength + 8);
     },
     true, false},
    {"last entry cut short",
     [](Bytes& b)
     {
         // Buffer, N and B all shrink by 4, so the lengths agree and only the walk over the
         // entries can notice that the last one is short.
         b.resize(b.size() - 4);
         put32(b, 80, get32(b, 80) - 4);
         put32(b, 48, get32(b, 48) - 4);
     },
     true, false},
};

// Empty, but TEST_P needs a fixture class that carries the parameter type.
class PatchChunkCorruptionTest : public ::testing::TestWithParam<Corruption>
{
};
} // namespace

TEST_P(PatchChunkCorruptionTest, DecodeDecidesByTheRule)
{
    const auto& c = GetParam();
    auto b = encode(sampleRecord());
    ASSERT_FALSE(b.empty());
    c.change(b);
    // Must come after the change, as the CRC covers the changed bytes. Entries that test the CRC
    // or the header itself leave it out.
    if (c.crc)
        fixCrc(b);

    PatchRecord out;
    // A marker value: decode must not fill the record piece by piece before it knows that the
    // whole chunk holds.
    out.name = "untouched";
    const bool valid = PatchChunk::decode(b.data(), b.size(), out);
    EXPECT_EQ(valid, c.valid) << c.name;
    if (!valid)
    {
        EXPECT_EQ(out.name, "untouched") << "a refused chunk leaves the record alone: " << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Rules, PatchChunkCorruptionTest, ::testing::ValuesIn(corruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info)
                         {
                             // gtest allows only letters, digits and underscores in test names,
                             // and they must be unique. "A + N above B" loses its plus sign and
                             // becomes "A__N_above_B", so two entries may not differ in
                             // punctuation alone.
                             juce::String n(info.param.name);
                             return n
                                 .retainCharacters("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ")
                                 .replaceCharacter(' ', '_')
                                 .toStdString();
                         });

TEST(PatchChunkTest, HeaderCheckIgnoresTheBodyLayout)
{
    // The bank scan only needs the header, length and CRC to hold.
    auto b = encode(sampleRecord("Header"));
    // An item count of 101 is over the limit of 100, so the body layout is wrong while header,
    // lengths and CRC still hold. Decode refuses the same bytes at the end of the test.
    put32(b, netlistStart, 101);
    fixCrc(b);
    unsigned int headerLength = 0, body = 0, netlist = 0, assigner = 0, pickup = 0;
    juce::String name;
    const auto* data = reinterpret_cast<const char*>(b.data());
    // The last argument is the end of the readable bytes, one past the last, and not a length.
    ASSERT_TRUE(
        PatchChunk::isReadAndCheckChunk(data, headerLength, body, name, netlist, assigner, pickup, data + b.size()));
    EXPECT_EQ(headerLength, 92u);
    EXPECT_EQ(body, b.size() - 92);
    EXPECT_EQ(name, "Header");
    EXPECT_EQ(assigner, 1224u);
    EXPECT_EQ(netlist, body - 1224);
    EXPECT_EQ(pickup, 2u);
    EXPECT_FALSE(decodes(b));
    EXPECT_FALSE(
        PatchChunk::isReadAndCheckChunk(nullptr, headerLength, body, name, netlist, assigner, pickup, data + b.size()));
}
