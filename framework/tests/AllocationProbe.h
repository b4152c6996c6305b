#pragma once

// Counts heap allocations and frees made on the calling thread while armed,
// including those inside loaded bundles. In the sanitizer builds it listens
// through the sanitizer's allocation hooks; in every other build the test
// program's own malloc, calloc, realloc and free (forwarding to the C
// library's) count them.
namespace kpmtest
{
class AllocationProbe
{
public:
    static bool available();
    void arm();
    // Stops counting and gives the number of allocations seen.
    int disarm();
    // The frees seen between arm() and disarm().
    int frees() const { return freed; }

private:
    int freed = 0;
};
} // namespace kpmtest
