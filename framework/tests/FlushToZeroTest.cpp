/*
 * Checks that the scope object turns flush-to-zero on for its lifetime and puts the caller's whole
 * MXCSR back, both at a normal scope end and when an exception unwinds through it.
 */
#include "module/ScopedFlushToZero.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <stdexcept>

namespace
{
// A caller's MXCSR with unusual bits set (round toward zero, a masked
// exception cleared) must come back unchanged, however the scope ends.
constexpr unsigned int kRoundTowardZero = 0x6000;

class MxcsrGuard
{
public:
    MxcsrGuard()
        : saved(_mm_getcsr())
    {
    }
    ~MxcsrGuard() { _mm_setcsr(saved); }

private:
    unsigned int saved;
};

double halve(double v)
{
    // volatile forces the multiplication to happen at run time, under the current MXCSR, instead
    // of being folded by the compiler.
    volatile double x = v;
    return x * 0.5;
}

void processAndThrow()
{
    ScopedFlushToZero ftz;
    throw std::runtime_error("early way out");
}
} // namespace

TEST(ScopedFlushToZero, FlushesInsideAndRestoresExactly)
{
    MxcsrGuard guard;
    const unsigned int caller = (_mm_getcsr() & ~ScopedFlushToZero::kFlushToZero) | kRoundTowardZero;
    _mm_setcsr(caller);
    {
        ScopedFlushToZero ftz;
        EXPECT_EQ(_mm_getcsr() & ScopedFlushToZero::kFlushToZero, ScopedFlushToZero::kFlushToZero);
        // DBL_MIN is the smallest normal double, so its half is subnormal and gets flushed.
        EXPECT_EQ(halve(DBL_MIN), 0.0);
    }
    EXPECT_EQ(_mm_getcsr(), caller);
    EXPECT_GT(halve(DBL_MIN), 0.0);
}

TEST(ScopedFlushToZero, RestoresOnEarlyExit)
{
    MxcsrGuard guard;
    // The bit starts cleared, so a scope that failed to restore it would show.
    const unsigned int caller = _mm_getcsr() & ~ScopedFlushToZero::kFlushToZero;
    _mm_setcsr(caller);
    EXPECT_THROW(processAndThrow(), std::runtime_error);
    EXPECT_EQ(_mm_getcsr(), caller);
}
