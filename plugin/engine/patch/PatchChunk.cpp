/*
 * Converts a patch between its byte image and a PatchRecord, without touching a running graph.
 * Reading goes from the outside in: decode checks the header and CRC, splits the body by the two
 * stored lengths, then walks routing rows and floor items into a local record that replaces the
 * caller's once everything has passed. Writing runs the other way: encode builds the body first,
 * because the header holds its length and CRC. Both directions share one byte order and one set of
 * link rules, so a record that decode delivers is one that encode accepts.
 */
#include "PatchChunk.h"

#include "CRCLib.h"
#include "KXMLLib.h"

#include <cmath>
#include <cstring>

const char PatchChunk::magic[45] = "OVIX KPM       MACHINE PARAMETER VER0001    ";

namespace
{
constexpr std::uint32_t outputInChunk = 0xFFFFFFFFu;
constexpr std::size_t netlistHeaderLength = 12;

// Built from single bytes, so the result depends neither on the host's byte order nor on
// alignment: the bytes 04 03 02 01 give 0x01020304. Alignment matters because the assigner length
// may be any number, so the netlist behind it can start at an odd address.
std::uint32_t readWord(const std::uint8_t* p)
{
    return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) | ((std::uint32_t)p[3] << 24);
}

void writeWord(std::uint8_t* p, std::uint32_t v)
{
    p[0] = (std::uint8_t)v;
    p[1] = (std::uint8_t)(v >> 8);
    p[2] = (std::uint8_t)(v >> 16);
    p[3] = (std::uint8_t)(v >> 24);
}

float readFloat(const std::uint8_t* p)
{
    const auto bits = readWord(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

std::uint32_t floatBits(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

void appendWord(juce::MemoryBlock& out, std::uint32_t v)
{
    std::uint8_t bytes[4];
    writeWord(bytes, v);
    out.append(bytes, sizeof bytes);
}

bool isNormalised(float v) { return std::isfinite(v) && v >= 0.0f && v <= 1.0f; }

// 8-bit text fields hold one character per byte; characters beyond 8 bits
// cannot be stored and become '?'.
juce::String fromLatin1(const char* text, int maxLength)
{
    juce::String s;

    // The limit is tested before the character, so a field filled to its last byte, without a
    // terminator, is not read past its end.
    for (int i = 0; i < maxLength && text[i] != 0; ++i)
        s += (juce::juce_wchar)(std::uint8_t)text[i];

    return s;
}

// Writes no terminator and leaves the rest of dest alone, so callers hand in zeroed memory and,
// where they need a terminator, keep one byte beyond capacity.
void toLatin1(const juce::String& s, char* dest, int capacity)
{
    auto p = s.getCharPointer();

    for (int i = 0; i < capacity && !p.isEmpty(); ++i)
    {
        const auto c = p.getAndAdvance();
        dest[i] = c <= 0xFF ? (char)(std::uint8_t)c : '?';
    }
}

// With 3 items, next entries 0 to 3 and 101 pass while 4 to 100 fail. At the maximum of 100 items
// the last one is entry 100, so an item's number cannot collide with the output's.
bool isLinkInRange(const RoutingRow& row, int numItems)
{
    for (int jack = 0; jack < 2; ++jack)
    {
        const int next = row.nextEntry[(size_t)jack];

        if (next < 0 || (next > numItems && next != RoutingRow::outputEntry))
            return false;

        if (row.nextInJack[(size_t)jack] < 0 || row.nextInJack[(size_t)jack] > 1)
            return false;

        if (row.shieldRoute[(size_t)jack] < 0 || row.shieldRoute[(size_t)jack] > 1)
            return false;
    }

    return true;
}

// A next entry of 0xFFFFFFFF names the floor's output; older writers may have
// stored the graph's own number for it, 101, which means the same.
bool readRow(const std::uint8_t* p, int numItems, RoutingRow& row)
{
    for (int jack = 0; jack < 2; ++jack)
    {
        const auto next = readWord(p + 12 * jack);
        const auto inJack = readWord(p + 12 * jack + 4);
        const auto route = readWord(p + 12 * jack + 8);

        // Checked while still unsigned: 0x80000000 would turn negative in the cast to int below.
        // This limit is a coarse one; isLinkInRange then applies the real item count.
        if (next != outputInChunk && next > (std::uint32_t)RoutingRow::outputEntry)
            return false;

        if (inJack > 1 || route > 1)
            return false;

        row.nextEntry[(size_t)jack] = next == outputInChunk ? RoutingRow::outputEntry : (int)next;
        row.nextInJack[(size_t)jack] = (int)inJack;
        row.shieldRoute[(size_t)jack] = (int)route;
    }

    return isLinkInRange(row, numItems);
}

// Parameter values are kept as stored: the module record that loads them
// sends a value that is not a number to the module's default and keeps any
// other within 0..1, so a value another writer rounded past a limit still
// loads. Only the structure decides whether a chunk is valid.
void readRecord(const std::uint8_t* p, EffectRecord& record)
{
    std::memcpy(record.bytes.data(), p, EffectRecord::size);
}

// A record without a type name becomes nullopt, which appendRecord writes as zeros again, so an
// absent component stays absent through a load and a save.
std::optional<EffectRecord> readComponent(const std::uint8_t* p)
{
    EffectRecord record;
    readRecord(p, record);

    if (!record.hasTypeName())
        return std::nullopt;

    return record;
}

// The patch level is read as the module record reads its values.
float readLevel(float stored)
{
    // Infinities take the default too, as clamping would turn them into an extreme level: 1.2
    // reads as 1.0, infinity as 0.5.
    return std::isfinite(stored) ? juce::jlimit(0.0f, 1.0f, stored) : PatchRecord::defaultPatchLevel;
}

// Reads the F entries that start at p; false when one is unknown or does not
// end inside the section (which ends at end).
bool readItems(const std::uint8_t* p, const std::uint8_t* end, int count, std::vector<FloorItem>& items)
{
    items.reserve((size_t)count);

    for (int i = 0; i < count; ++i)
    {
        if (end - p < 4)
            return false;

        const auto marker = readWord(p);
        FloorItem item;

        if (marker == 0)
        {
            if ((std::size_t)(end - p) < PatchChunk::effectEntryLength)
                return false;

            readRecord(p + 4, item.effect);
            item.kind = FloorItem::Kind::effect;
            p += PatchChunk::effectEntryLength;
        }
        else if (marker == 1)
        {
            if ((std::size_t)(end - p) < PatchChunk::ampModelEntryLength)
                return false;

            item.kind = FloorItem::Kind::ampModel;
            // The components start after the marker and one further word, which is skipped like
            // the two words behind the microphone: 8 + 3 x 768 + 8 = 2320 bytes.
            item.amplifier = readComponent(p + 8);
            item.cabinet = readComponent(p + 8 + EffectRecord::size);
            item.microphone = readComponent(p + 8 + 2 * EffectRecord::size);
            p += PatchChunk::ampModelEntryLength;
        }
        else
        {
            return false;
        }

        items.push_back(std::move(item));
    }

    return true;
}

bool decodeNetlist(const std::uint8_t* p, std::size_t length, PatchRecord& out)
{
    if (length < netlistHeaderLength)
        return false;

    const auto count = readWord(p);
    const float level = readLevel(readFloat(p + 4));
    const auto rowsLength = readWord(p + 8);

    // The count is limited before it sizes any allocation, so a damaged number cannot ask for a
    // huge one here or in readItems.
    if (count > (std::uint32_t)PatchRecord::maxFloorItems)
        return false;

    // R is redundant and must agree with F: two items need exactly 24 x 3 = 72 bytes. The
    // subtraction cannot wrap, because a length below 12 has already been turned away.
    if (rowsLength != PatchChunk::routingRowLength * (count + 1) || rowsLength > length - netlistHeaderLength)
        return false;

    out.rows.assign(count + 1, RoutingRow());

    for (std::uint32_t e = 0; e <= count; ++e)
        if (!readRow(p + netlistHeaderLength + PatchChunk::routingRowLength * e, (int)count, out.rows[e]))
            return false;

    out.patchLevel = level;
    // An entry that would run past the section fails here, when out is already partly filled;
    // decode allows for that by passing a local record.
    return readItems(p + netlistHeaderLength + rowsLength, p + length, (int)count, out.items);
}

void appendRecord(juce::MemoryBlock& out, const std::optional<EffectRecord>& record)
{
    static const EffectRecord none{};
    const auto& r = record.has_value() ? *record : none;
    out.append(r.bytes.data(), r.bytes.size());
}
} // namespace

//==============================================================================
EffectRecord EffectRecord::make(const juce::String& typeName, const float* values, int numGiven)
{
    EffectRecord r;
    char name[maxTypeNameLength + 1] = {};
    // One byte less than the buffer holds is offered, so the last one stays zero and terminates
    // the name for the conversion.
    toLatin1(typeName, name, maxTypeNameLength);
    mac8bitstr2win16bitascstr(reinterpret_cast<char*>(r.bytes.data()), name, maxTypeNameLength + 1);

    for (int i = 0; i < juce::jmin(numGiven, numValues); ++i)
        writeWord(r.bytes.data() + valuesOffset + 4 * (size_t)i, floatBits(values[i]));

    return r;
}

juce::String EffectRecord::getTypeName() const
{
    char name[maxTypeNameLength + 1] = {};
    win16bitascstr2mac8bitstr(name, reinterpret_cast<const char*>(bytes.data()), maxTypeNameLength + 1);
    return fromLatin1(name, maxTypeNameLength);
}

float EffectRecord::getValue(int index) const
{
    if (index < 0 || index >= numValues)
        return 0.0f;

    return readFloat(bytes.data() + valuesOffset + 4 * (size_t)index);
}

FloorItem FloorItem::makeEffect(const EffectRecord& record)
{
    FloorItem item;
    item.kind = Kind::effect;
    item.effect = record;
    return item;
}

FloorItem FloorItem::makeAmpModel(std::optional<EffectRecord> amp, std::optional<EffectRecord> cab,
                                  std::optional<EffectRecord> mic)
{
    FloorItem item;
    item.kind = Kind::ampModel;
    item.amplifier = std::move(amp);
    item.cabinet = std::move(cab);
    item.microphone = std::move(mic);
    return item;
}

PatchRecord PatchRecord::makeEmpty()
{
    PatchRecord r;
    PatchChunk::appendEmptyAssignerSection(r.assignerSection);
    r.items.push_back(FloorItem::makeAmpModel());
    r.rows.assign(2, RoutingRow());
    // Jack 0 of the floor's input leads to entry 1, the amp model, whose jack 0 leads to the
    // output. Jack 1 of both keeps next entry 0, not connected.
    r.rows[0].nextEntry[0] = 1;
    r.rows[1].nextEntry[0] = RoutingRow::outputEntry;
    return r;
}

bool PatchRecord::isConsistent() const
{
    // Stricter than reading, where readLevel clamps: a level of 1.2 is read as 1.0, but a record
    // that holds 1.2 is refused.
    if (items.size() > (size_t)maxFloorItems || rows.size() != items.size() + 1 || !isNormalised(patchLevel))
        return false;

    for (const auto& row : rows)
        if (!isLinkInRange(row, (int)items.size()))
            return false;

    // Effect values are not checked: they are written as they are held, so a
    // record whose module is missing keeps the bytes it was read with.
    return true;
}

//==============================================================================
PatchChunk::HeaderState PatchChunk::checkHeader(const char* data, const char* end)
{
    if (data == nullptr || end == nullptr || end < data || (std::size_t)(end - data) < headerLength)
        return HeaderState::tooShort;

    const auto* p = reinterpret_cast<const std::uint8_t*>(data);

    // The magic is compared as text of at most 48 bytes: the 44 characters and
    // the terminator; the three bytes after it are not looked at.
    if (std::memcmp(data, magic, sizeof magic) != 0)
        return HeaderState::badMagic;

    const auto bodyLength = readWord(p + 48);

    // Has to come before the CRC, which would otherwise run past the buffer. The right side cannot
    // wrap, since at least 92 bytes are known to be there.
    if (bodyLength > (std::size_t)(end - data) - headerLength)
        return HeaderState::bodyBeyondEnd;

    if (readWord(p + 52) != CRCLib::CalcCRC32(p + headerLength, bodyLength))
        return HeaderState::badCrc;

    return HeaderState::ok;
}

bool PatchChunk::isReadAndCheckChunk(const char* data, unsigned int& header, unsigned int& body, juce::String& name,
                                     unsigned int& netlist, unsigned int& assigner, unsigned int& pickup,
                                     const char* end)
{
    // The output arguments are written after this check, so on failure they keep the caller's
    // values. Whether the netlist and assigner lengths add up to the body is left to decode.
    if (checkHeader(data, end) != HeaderState::ok)
        return false;

    const auto* p = reinterpret_cast<const std::uint8_t*>(data);
    header = (unsigned int)headerLength;
    body = readWord(p + 48);
    name = readName(data + nameOffset);
    netlist = readWord(p + 80);
    assigner = readWord(p + 84);
    pickup = readWord(p + 88);
    return true;
}

// Bytes after the chunk are allowed: available bounds the body but need not match its end, and
// chunkLength tells the caller where the chunk stops.
bool PatchChunk::decode(const void* data, std::size_t available, PatchRecord& out, std::size_t* chunkLength)
{
    const auto* start = static_cast<const char*>(data);
    unsigned int header = 0, body = 0, netlist = 0, assigner = 0, pickup = 0;
    juce::String name;

    if (start == nullptr ||
        !isReadAndCheckChunk(start, header, body, name, netlist, assigner, pickup, start + available))
        return false;

    // Summed in 64 bits: two large lengths must not wrap round to B.
    if ((std::uint64_t)assigner + netlist != body)
        return false;

    // The two lengths now add up to the body, which checkHeader found to lie inside the buffer, so
    // both sections can be taken without another bounds check.
    const auto* bodyStart = reinterpret_cast<const std::uint8_t*>(start) + headerLength;
    PatchRecord r;
    r.name = name;
    r.pickupSelect = pickup;
    r.assignerSection.replaceAll(bodyStart, assigner);

    if (!decodeNetlist(bodyStart + assigner, netlist, r))
        return false;

    out = std::move(r);

    if (chunkLength != nullptr)
        *chunkLength = headerLength + body;

    return true;
}

bool PatchChunk::encode(const PatchRecord& record, juce::MemoryBlock& out)
{
    // The loops below rely on checked links: a next entry of -1 would be cast to 0xFFFFFFFF and
    // read back as the floor's output.
    if (!record.isConsistent())
        return false;

    const auto count = (std::uint32_t)record.items.size();
    juce::MemoryBlock netlist;
    appendWord(netlist, count);
    appendWord(netlist, floatBits(record.patchLevel));
    appendWord(netlist, (std::uint32_t)routingRowLength * (count + 1));

    for (const auto& row : record.rows)
        for (int jack = 0; jack < 2; ++jack)
        {
            const int next = row.nextEntry[(size_t)jack];
            appendWord(netlist, next == RoutingRow::outputEntry ? outputInChunk : (std::uint32_t)next);
            appendWord(netlist, (std::uint32_t)row.nextInJack[(size_t)jack]);
            appendWord(netlist, (std::uint32_t)row.shieldRoute[(size_t)jack]);
        }

    for (const auto& item : record.items)
    {
        if (item.kind == FloorItem::Kind::effect)
        {
            appendWord(netlist, 0);
            appendRecord(netlist, item.effect);
        }
        else
        {
            appendWord(netlist, 1);
            appendWord(netlist, 0);
            appendRecord(netlist, item.amplifier);
            appendRecord(netlist, item.cabinet);
            appendRecord(netlist, item.microphone);
            appendWord(netlist, 0);
            appendWord(netlist, 0);
        }
    }

    const auto& assigner = record.assignerSection;
    juce::MemoryBlock chunk(headerLength, true);
    chunk.append(assigner.getData(), assigner.getSize());
    chunk.append(netlist.getData(), netlist.getSize());

    // The pointer is taken after both appends, since growing the block may move its memory.
    auto* p = static_cast<std::uint8_t*>(chunk.getData());
    const auto bodyLength = (std::uint32_t)(assigner.getSize() + netlist.getSize());
    std::memcpy(p, magic, sizeof magic);
    writeWord(p + 48, bodyLength);
    writeWord(p + 52, CRCLib::CalcCRC32(p + headerLength, bodyLength));
    updatePatchName(reinterpret_cast<char*>(p), record.name);
    writeWord(p + 80, (std::uint32_t)netlist.getSize());
    writeWord(p + 84, (std::uint32_t)assigner.getSize());
    writeWord(p + 88, record.pickupSelect);

    out.append(chunk.getData(), chunk.getSize());
    return true;
}

bool PatchChunk::updatePatchName(char* chunk, const juce::String& name)
{
    if (chunk == nullptr)
        return false;

    // Clearing first matters because toLatin1 stops at the end of the name: "Lead" written over
    // "Crunch" would otherwise read back as "Leadch".
    std::memset(chunk + nameOffset, 0, PatchRecord::nameLength);
    toLatin1(name, chunk + nameOffset, PatchRecord::nameLength);
    return true;
}

void PatchChunk::appendEmptyAssignerSection(juce::MemoryBlock& out)
{
    // Nine controls (seven of the second interface, then two of the first),
    // each a 16-byte header of zeros and five 24-byte slot records.
    constexpr int numControls = 9;
    constexpr int slotsPerControl = 5;
    juce::MemoryBlock section(assignerSectionLength, true);
    auto* p = static_cast<std::uint8_t*>(section.getData());

    // A control takes 16 + 5 x 24 = 136 bytes, and nine of them make the section's 1224. The type
    // word lies 16 bytes into its slot, so the first is at offset 32 and the last at 136 x 8 + 16
    // + 24 x 4 + 16 = 1216. The other bytes keep the zeros the block was created with.
    for (int control = 0; control < numControls; ++control)
        for (int slot = 0; slot < slotsPerControl; ++slot)
            writeWord(p + 136 * control + 16 + 24 * slot + 16, 0xFFFFFFFFu);

    out.append(section.getData(), section.getSize());
}

juce::String PatchChunk::readName(const char* field) { return fromLatin1(field, PatchRecord::nameLength); }
