#pragma once

// The identifiers of the suite's two audio interfaces, defined once for the
// plug-in, the MIDI driver, the device simulator and their tests.
#include <cstdint>

namespace kpm::devio
{
// System Exclusive manufacturer ID (one byte). 0x7D is the ID set aside for
// non-commercial use, so our messages never collide with a real maker's.
inline constexpr std::uint8_t kManufacturerId = 0x7D;

// USB identifiers the hot-plug watcher matches. Both interfaces share one
// product ID; the identity reply tells the models apart.
inline constexpr std::uint16_t kUsbVendorId = 0x4F56;
inline constexpr std::uint16_t kUsbProductId = 0x4B50;

// Model bytes (the identity reply's family code and byte 3 of every message).
inline constexpr std::uint8_t kModelFirst = 0x48;
inline constexpr std::uint8_t kModelSecond = 0x49;
} // namespace kpm::devio
