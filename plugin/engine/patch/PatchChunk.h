#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

// The byte image of one patch, as bank files, the host's state chunk and
// ".kpp" files hold it, and the plain record it decodes into. The record holds
// data only: building a running signal graph from it, and taking one from a
// running graph, is the patch object's business (see PatchRecord below).
//
// All integers are 32-bit little-endian. Layout:
//   header (92 bytes): magic (48), body length B, CRC-32 of the body, name (24),
//                      netlist length N, assigner length A, pick-up select
//   body: assigner section (A bytes, opaque here), netlist section (N bytes)
//   netlist: F, patch level (float), R = 24 x (F + 1), F + 1 routing rows,
//            F item entries (marker 0: effect, marker 1: amp model)

// One 768-byte effect record: a type name as 16-bit units, 128 bytes that are
// written as zero, and 32 parameter values. The bytes are kept exactly as
// read, so a record whose module is missing here is written back unchanged.
struct EffectRecord
{
    static constexpr std::size_t size = 768;
    static constexpr int maxTypeNameLength = 255;
    static constexpr int numValues = 32;
    static constexpr std::size_t valuesOffset = 640;

    std::array<std::uint8_t, size> bytes{};

    // A name longer than 255 characters keeps its first 255; missing values
    // are 0.0.
    static EffectRecord make(const juce::String& typeName, const float* values = nullptr, int numGiven = 0);

    juce::String getTypeName() const;
    float getValue(int index) const;

    // An all-zero record (or one without a name) stands for "no component".
    bool hasTypeName() const { return bytes[0] != 0; }

    bool operator==(const EffectRecord& other) const { return bytes == other.bytes; }
    bool operator!=(const EffectRecord& other) const { return !(*this == other); }
};

// The routing of one entry, numbered as the signal graph numbers them: entry
// 0 is the floor's input, k + 1 floor item k, 101 the floor's output; a next
// entry of 0 means "not connected". Index = output jack.
struct RoutingRow
{
    static constexpr int outputEntry = 101;

    std::array<int, 2> nextEntry{};
    std::array<int, 2> nextInJack{};
    std::array<int, 2> shieldRoute{}; // 0 = drawn above the effects, 1 = below

    bool operator==(const RoutingRow& o) const
    {
        return nextEntry == o.nextEntry && nextInJack == o.nextInJack && shieldRoute == o.shieldRoute;
    }
};

// One floor item: an effect, or an amp model of at most one amplifier, one
// cabinet and one microphone (a component it lacks is absent).
struct FloorItem
{
    enum class Kind
    {
        effect,
        ampModel
    };

    Kind kind = Kind::effect;
    EffectRecord effect; // Kind::effect only
    std::optional<EffectRecord> amplifier, cabinet, microphone;

    static FloorItem makeEffect(const EffectRecord& record);
    static FloorItem makeAmpModel(std::optional<EffectRecord> amplifier = {}, std::optional<EffectRecord> cabinet = {},
                                  std::optional<EffectRecord> microphone = {});
};

// One patch as data. The live patch fills one from its running graph before it
// writes a chunk, and builds its graph from one after a chunk was read:
//   rows[0] is the floor input's routing and rows[k + 1] that of items[k], in
//   the graph's numbering (output = 101), ready for the graph's import.
struct PatchRecord
{
    static constexpr int maxFloorItems = 100;
    static constexpr int nameLength = 24;
    // The patch-level stage's default, which a stored level that is not a
    // number reads as.
    static constexpr float defaultPatchLevel = 0.5f;

    juce::String name = "No Name";
    std::uint32_t pickupSelect = 0;
    float patchLevel = defaultPatchLevel; // the patch-level stage's parameter 0, 0.0 to 1.0
    juce::MemoryBlock assignerSection;    // the assignment model's bytes, kept as they are
    std::vector<RoutingRow> rows{1};      // items.size() + 1 rows
    std::vector<FloorItem> items;

    // What a cleared patch holds: one empty amp model wired between the
    // floor's input and output, the stages' default values and an empty
    // assignment section.
    static PatchRecord makeEmpty();

    // rows.size() == items.size() + 1, at most 100 items, links in range, a
    // patch level within 0..1.
    bool isConsistent() const;
};

class PatchChunk
{
public:
    static constexpr std::size_t headerLength = 92;
    static constexpr std::size_t magicLength = 48;
    static constexpr std::size_t nameOffset = 56;
    static constexpr std::size_t assignerSectionLength = 1224;
    static constexpr std::size_t effectEntryLength = 4 + EffectRecord::size;
    static constexpr std::size_t ampModelEntryLength = 8 + 3 * EffectRecord::size + 8;
    static constexpr std::size_t routingRowLength = 24;

    static const char magic[45];

    enum class HeaderState
    {
        ok,
        tooShort,      // fewer than 92 bytes left, or no data
        badMagic,      // bytes 0 to 44 are not the magic and its terminator
        bodyBeyondEnd, // the body length runs past the end of the buffer
        badCrc         // the body does not match its checksum
    };

    // The header check behind isReadAndCheckChunk, with the reason it failed.
    static HeaderState checkHeader(const char* data, const char* end);

    // Checks the header of the chunk that starts at data in a buffer that ends
    // at end: length, magic (bytes 0 to 44), a body inside the buffer and its
    // CRC. Returns its fields; the body's layout is not looked at.
    static bool isReadAndCheckChunk(const char* data, unsigned int& headerLength, unsigned int& bodyLength,
                                    juce::String& name, unsigned int& netlistLength, unsigned int& assignerLength,
                                    unsigned int& pickupSelect, const char* end);

    // The header check and every rule of the body: A + N = B, F <= 100,
    // R = 24 x (F + 1), links in range, item markers 0 or 1, entries inside
    // the netlist section. Stored values are read, not refused: parameter
    // values stay as stored (the module record maps them), a patch level
    // that is not a number reads as the default and any other is kept within
    // 0..1. chunkLength receives 92 + B. False for anything invalid, with the
    // record untouched; nothing is reported here.
    static bool decode(const void* data, std::size_t available, PatchRecord& out, std::size_t* chunkLength = nullptr);

    // Appends one chunk; false (nothing appended) for a record that is not
    // consistent.
    static bool encode(const PatchRecord& record, juce::MemoryBlock& out);

    // Writes a name into a chunk's 24-byte name field (8-bit characters,
    // zero-padded, no terminator at 24 characters). The CRC stays valid: it
    // does not cover the header.
    static bool updatePatchName(char* chunk, const juce::String& name);

    // What the assignment model writes when it holds no assignment: 1224
    // bytes, every slot record target 0, parameter 0, steps 0 and 0, type
    // 0xFFFFFFFF.
    static void appendEmptyAssignerSection(juce::MemoryBlock& out);

    // The name field as text (at most 24 characters).
    static juce::String readName(const char* field);
};
