/*
 * Moves a patch chunk between disk and memory, in either direction only after PatchChunk::decode
 * has accepted it in full.
 */
#include "PatchFile.h"

#include "KFileAccess.h"
#include "PatchChunk.h"

namespace PatchFile
{
bool read(const juce::File& file, juce::MemoryBlock& chunk)
{
    juce::MemoryBlock data;

    if (KFileAccess::readUserFile(file, maxFileSize, data) != KFileAccess::ReadStatus::ok)
        return false;

    PatchRecord record;
    std::size_t length = 0;

    if (!PatchChunk::decode(data.getData(), data.getSize(), record, &length) || length != data.getSize())
        return false;

    chunk = std::move(data);
    return true;
}

bool write(const juce::File& file, const juce::MemoryBlock& chunk)
{
    PatchRecord record;
    std::size_t length = 0;

    // length receives the chunk's own size, so a block of 4000 bytes that starts with a 3696-byte
    // chunk writes 3696.
    if (!PatchChunk::decode(chunk.getData(), chunk.getSize(), record, &length))
        return false;

    return KFileAccess::replaceContent(file, chunk.getData(), length);
}
} // namespace PatchFile
