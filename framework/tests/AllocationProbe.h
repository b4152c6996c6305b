#pragma once

// Counts heap allocations made on the calling thread while armed, including
// those inside loaded bundles. Works in the sanitizer build (through the
// sanitizer's allocation hooks); elsewhere available() is false.
namespace kpmtest
{
class AllocationProbe
{
public:
    static bool available();
    void arm();
    // Stops counting and gives the number of allocations seen.
    int disarm();
};
} // namespace kpmtest
