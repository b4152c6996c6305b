#include "PatchFile.h"

#include "KSettingsFile.h"
#include "PatchChunk.h"

namespace PatchFile
{
bool read(const juce::File& file, juce::MemoryBlock& chunk)
{
    juce::MemoryBlock data;

    if (!file.existsAsFile() || !file.loadFileAsData(data))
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

    if (!PatchChunk::decode(chunk.getData(), chunk.getSize(), record, &length))
        return false;

    return KSettingsFile::replaceContent(file, chunk.getData(), length);
}
} // namespace PatchFile
