#pragma once

#include <xmmintrin.h>

// Sets the processor's flush-to-zero mode for one block and gives the caller
// back its exact MXCSR on every way out of the scope.
class ScopedFlushToZero
{
public:
    static constexpr unsigned int kFlushToZero = 0x8000;

    ScopedFlushToZero()
        : saved(_mm_getcsr())
    {
        _mm_setcsr(saved | kFlushToZero);
    }
    ~ScopedFlushToZero() { _mm_setcsr(saved); }
    ScopedFlushToZero(const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator=(const ScopedFlushToZero&) = delete;

private:
    unsigned int saved;
};
