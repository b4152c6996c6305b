#include "CRCLib.h"

#include <array>

namespace
{
std::array<std::uint32_t, 256> makeTable()
{
    std::array<std::uint32_t, 256> table{};

    for (std::uint32_t i = 0; i < 256; ++i)
    {
        std::uint32_t c = i;

        for (int bit = 0; bit < 8; ++bit)
            c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;

        table[i] = c;
    }

    return table;
}
} // namespace

std::uint32_t CRCLib::CalcCRC32(const void* data, std::size_t length)
{
    if (data == nullptr)
        return 0;

    // A function-local static is built exactly once, even when two threads
    // ask at the same time.
    static const auto table = makeTable();

    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;

    for (std::size_t i = 0; i < length; ++i)
        crc = table[(crc ^ bytes[i]) & 0xFFu] ^ (crc >> 8);

    return crc ^ 0xFFFFFFFFu;
}
