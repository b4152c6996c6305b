/*
 * Checks patch and bank data and puts its findings into lines of text. describeFile reads the
 * file, chooses bank or patch by the extension and sets a verdict line in front. describeBank
 * walks the slots through describeChunk, which returns each chunk's length so that the next one
 * can be found. One failed check makes the whole result invalid, but the account goes on for as
 * long as the chunks can be followed.
 */
#include "PatchReport.h"

#include "BankLib.h"
#include "KFileAccess.h"
#include "PatchChunk.h"
#include "PatchFile.h"

namespace PatchReport
{
namespace
{
std::uint32_t readWord(const std::uint8_t* p)
{
    // Little-endian, whatever the machine's byte order or the alignment of p: the bytes 10 02 00
    // 00 (hex) give 0x210, or 528. The casts come before the shifts so that the top byte cannot
    // overflow a signed int.
    return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) | ((std::uint32_t)p[3] << 24);
}

juce::String quoted(const juce::String& s) { return "\"" + s + "\""; }

juce::String componentText(const std::optional<EffectRecord>& record)
{
    return record.has_value() ? quoted(record->getTypeName()) : juce::String("none");
}

juce::String headerProblem(PatchChunk::HeaderState state)
{
    switch (state)
    {
    case PatchChunk::HeaderState::tooShort:
        return "shorter than a chunk header";
    case PatchChunk::HeaderState::badMagic:
        return "not a patch chunk (wrong magic)";
    case PatchChunk::HeaderState::bodyBeyondEnd:
        return "body runs past the end of the file";
    case PatchChunk::HeaderState::badCrc:
        return "CRC mismatch";
    case PatchChunk::HeaderState::ok:
        break;
    }

    return "ok";
}

// Describes the chunk at data; returns its length (92 + B) when its header
// can be walked past (also with a CRC mismatch), else 0. valid tells whether
// it checks in full.
std::size_t describeChunk(const char* data, const char* end, const juce::String& label, juce::String& text, bool& valid)
{
    valid = false;
    const auto state = PatchChunk::checkHeader(data, end);

    // In these states there is no usable length and the walk cannot go on. A CRC mismatch is not
    // among them, because the body length still fits the data.
    if (state == PatchChunk::HeaderState::tooShort || state == PatchChunk::HeaderState::badMagic ||
        state == PatchChunk::HeaderState::bodyBeyondEnd)
    {
        text << label << ": " << headerProblem(state) << "\n";
        return 0;
    }

    const auto* p = reinterpret_cast<const std::uint8_t*>(data);
    // The body length is the word at offset 48: a body of 100 bytes gives 192. Reading it relies
    // on the check above having ruled out a header that is cut short.
    const auto length = PatchChunk::headerLength + readWord(p + 48);
    const auto name = PatchChunk::readName(data + PatchChunk::nameOffset);
    text << label << " " << quoted(name) << ": ";

    if (state == PatchChunk::HeaderState::badCrc)
    {
        text << "CRC mismatch\n";
        return length;
    }

    PatchRecord record;

    // A matching CRC says only that the body is unchanged since it was computed; decode tests
    // whether its layout makes sense.
    if (!PatchChunk::decode(data, length, record))
    {
        text << "CRC ok, body layout invalid\n";
        return length;
    }

    valid = true;
    text << "CRC ok, " << (int)record.items.size() << " floor items, pick-up select " << (int)record.pickupSelect
         << ", patch level " << juce::String(record.patchLevel, 3) << "\n";

    for (size_t i = 0; i < record.items.size(); ++i)
    {
        const auto& item = record.items[i];
        text << "  item " << (int)i << ": ";

        if (item.kind == FloorItem::Kind::effect)
            text << "effect " << (item.effect.hasTypeName() ? quoted(item.effect.getTypeName()) : "none") << "\n";
        else
            text << "amp model: amplifier " << componentText(item.amplifier) << ", cabinet "
                 << componentText(item.cabinet) << ", microphone " << componentText(item.microphone) << "\n";
    }

    return length;
}
} // namespace

Result describePatch(const void* data, std::size_t size)
{
    Result result;
    const auto* start = static_cast<const char*>(data);
    bool valid = false;
    const auto length = describeChunk(start, start + size, "patch", result.text, valid);

    // A patch file must be exactly one chunk. A valid chunk never reaches past the end, so the
    // subtraction cannot wrap.
    if (valid && length != size)
    {
        result.text << "file holds " << (int)(size - length) << " bytes after the chunk\n";
        valid = false;
    }

    result.valid = valid;
    return result;
}

Result describeBank(const void* data, std::size_t size)
{
    Result result;

    if (data == nullptr || size < 4)
    {
        result.text << "bank: shorter than its length word\n";
        return result;
    }

    const auto* start = static_cast<const char*>(data);
    const auto lengthWord = readWord(reinterpret_cast<const std::uint8_t*>(start));
    // The length word counts the whole file, its own four bytes included. After a mismatch the
    // slots are still described, but the bank stays invalid.
    bool valid = lengthWord == size;
    result.text << "bank: length word " << (juce::int64)lengthWord << ", file size " << (juce::int64)size
                << (valid ? "" : " (mismatch)") << "\n";

    const char* p = start + 4;
    const char* end = start + size;
    int slot = 0;

    // A chunk with a bad CRC or layout makes the bank invalid without ending the walk; a length of
    // 0 ends it. If the header of slot 5 cannot be passed, slot stays at 5, the number of chunks
    // walked past.
    for (; slot < BankLib::numSlots; ++slot)
    {
        bool chunkValid = false;
        const auto length = describeChunk(p, end, "slot " + juce::String(slot), result.text, chunkValid);
        valid = valid && chunkValid;

        if (length == 0)
            break;

        p += length;
    }

    if (slot < BankLib::numSlots)
    {
        result.text << "bank holds " << slot << " readable chunks of 128\n";
        valid = false;
    }
    else if (p != end)
    {
        // Reached only after all 128 slots were passed, when p stands right behind the last chunk.
        result.text << "bank holds " << (juce::int64)(end - p) << " bytes after its 128th chunk\n";
        valid = false;
    }

    result.valid = valid;
    return result;
}

Result describeFile(const juce::File& file)
{
    Result result;
    juce::MemoryBlock data;

    const bool isBank = file.hasFileExtension("kpb");
    // The size limit depends on the kind of file, so the extension is looked at before reading.
    const auto status = KFileAccess::readUserFile(file, isBank ? BankLib::maxFileSize : PatchFile::maxFileSize, data);

    if (status != KFileAccess::ReadStatus::ok)
    {
        result.text << KFileAccess::describe(status, file) << "\n";
        return result;
    }

    result = isBank ? describeBank(data.getData(), data.getSize()) : describePatch(data.getData(), data.getSize());
    // The verdict is known only now, so the heading is put in front of the finished text.
    result.text = file.getFileName() + ": " + (result.valid ? "valid " : "INVALID ") + (isBank ? "bank" : "patch") +
                  "\n" + result.text;
    return result;
}
} // namespace PatchReport
