#pragma once

#include "CRCLib.h"
#include "PatchChunk.h"

#include <cstdint>
#include <cstring>
#include <vector>

// Random bytes almost never carry the right magic and CRC, so the fuzzers also
// try each input as the body of a chunk whose header is made to fit: that is
// what reaches the body rules.
inline std::vector<std::uint8_t> withFittingHeader(const std::uint8_t* body, std::size_t size)
{
    std::vector<std::uint8_t> chunk(PatchChunk::headerLength + size, 0);
    std::memcpy(chunk.data(), PatchChunk::magic, sizeof PatchChunk::magic);

    if (size > 0)
        std::memcpy(chunk.data() + PatchChunk::headerLength, body, size);

    const auto put = [&chunk](std::size_t at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            chunk[at + (std::size_t)i] = (std::uint8_t)(v >> (8 * i));
    };

    put(48, (std::uint32_t)size);
    put(52, CRCLib::CalcCRC32(chunk.data() + PatchChunk::headerLength, size));

    // The section lengths come from the body's first word, so both a
    // consistent split and arbitrary ones are tried.
    const std::uint32_t assigner = size >= 4 ? (std::uint32_t)body[0] * 8u : 0u;
    put(84, assigner <= size ? assigner : (std::uint32_t)size);
    put(80, (std::uint32_t)size - (assigner <= size ? assigner : (std::uint32_t)size));
    return chunk;
}
