#pragma once

// The header of the plug-in's state chunk, which the host stores and the
// standalone host keeps in its state file: 376 bytes, then the current
// patch's chunk.
#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

namespace StateChunk
{
constexpr std::size_t headerSize = 376;
constexpr std::size_t pathSize = 260;
constexpr std::size_t assignerOffset = 280;
constexpr std::size_t assignerSize = 92;

struct Header
{
    juce::String bankPath;
    int inputSource = 0;
    float master = 0.0f;
    int patchIndex = 0;
    std::array<std::uint8_t, assignerSize> assigner{};
    bool edited = false;
    // Set by read for fields that held no sound value; the reader leaves the
    // matching setting as it is.
    bool inputSourceValid = true;
    bool masterValid = true;
};

// The path field's bytes: the path when it fits in 259 bytes, else the bank's
// name alone (a bank is found by its name), cut at a character boundary.
juce::MemoryBlock pathField(const juce::String& path);

// Appends exactly headerSize bytes.
void write(const Header& header, juce::MemoryBlock& out);

// False (header untouched) when fewer than headerSize bytes are given.
// Bad fields are made safe: an unterminated path reads as none, a patch
// index outside the bank reads as 0, and an input source or master level
// out of range is marked invalid.
bool read(const void* data, std::size_t size, Header& header);
} // namespace StateChunk
