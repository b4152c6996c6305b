#pragma once

#include <juce_core/juce_core.h>

// The single-patch file ".kpp": one patch chunk and nothing else.
namespace PatchFile
{
// Far above the largest chunk (100 amp models come to about 235 kB).
constexpr std::size_t maxFileSize = (std::size_t)1 << 20;

// False unless the file holds exactly one chunk that decodes in full; chunk
// then holds the file's bytes.
bool read(const juce::File& file, juce::MemoryBlock& chunk);

// Writes the chunk that starts the block (and only it), replacing the file in
// one step; false for an invalid chunk or a failed write (the old file stays).
bool write(const juce::File& file, const juce::MemoryBlock& chunk);
} // namespace PatchFile
