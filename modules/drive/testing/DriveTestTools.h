#pragma once

// Test helpers for the drive bundles on top of the shared reference library
// (ResponseReference.h).

#include "ResponseReference.h"

namespace drivetest
{
using namespace kpmtest::ref;

// Slope at 0 of a clip table whose entry for x = 1/H is tanh(a / H): the
// table is linear between its grid points, so this is the exact small-signal
// gain while the input stays within one grid step of 0.
inline double tableSlope(double a)
{
    const double h = 20000.0;
    return h * std::tanh(a / h);
}

} // namespace drivetest
