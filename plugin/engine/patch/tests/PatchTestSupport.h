#pragma once

#include "PatchChunk.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Byte-level helpers: the tests read and corrupt chunks and banks through
// these, never through the code under test, so a fault in the codec cannot
// hide itself.
namespace PatchTest
{
using Bytes = std::vector<std::uint8_t>;

std::uint32_t get32(const Bytes& b, std::size_t offset);
void put32(Bytes& b, std::size_t offset, std::uint32_t value);
float getFloat(const Bytes& b, std::size_t offset);
void putFloat(Bytes& b, std::size_t offset, float value);

// Recomputes the body CRC after a test changed the body on purpose.
void fixCrc(Bytes& chunk);

Bytes toBytes(const juce::MemoryBlock& block);
juce::MemoryBlock toBlock(const Bytes& bytes);

// The chunk of a cleared patch.
Bytes emptyChunk();

// A patch with an effect, an amp model without cabinet and a second effect,
// wired in series, with a name of its own.
PatchRecord sampleRecord(const juce::String& name = "Sample");
Bytes encode(const PatchRecord& record);

// A bank file of 128 copies of one chunk (length word first).
Bytes bankOf(const Bytes& chunk);
bool writeFile(const juce::File& file, const Bytes& bytes);
Bytes readFile(const juce::File& file);

// A fresh, empty folder under the test process's temporary root.
juce::File freshFolder(const juce::String& name);
} // namespace PatchTest
