#pragma once

#include <cstddef>
#include <cstdint>

// The CRC-32 of IEEE 802.3 (reflected polynomial 0xEDB88320, initial value
// and final complement 0xFFFFFFFF) that guards the body of every patch chunk.
class CRCLib
{
public:
    // 0 for a null pointer. Any thread: the table is built once, on first use.
    static std::uint32_t CalcCRC32(const void* data, std::size_t length);
};
