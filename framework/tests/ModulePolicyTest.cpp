#include "module/ModulePolicy.h"
#include "module/ScopedFlushToZero.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The copy keeps every finite sample bit for bit (signed zero and
// subnormals too, with flush-to-zero set as the frames run it) and makes
// every other one +0.0, in every position of odd and even lengths and in
// place.
TEST(ModulePolicy, ReadInputKeepsFiniteSamplesAndSilencesTheRest)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.25, -0.0,         DBL_MIN / 4.0, DBL_MAX, -DBL_MAX, inf,
                             -inf, std::nan(""), -std::nan(""), 1e-300,  -3.5,     DBL_TRUE_MIN};
    const int count = static_cast<int>(sizeof values / sizeof values[0]);
    for (bool flushed : {false, true})
        for (int n = 0; n <= count; ++n)
            for (bool inPlace : {false, true})
            {
                std::vector<double> in(values, values + n), out(static_cast<size_t>(n), 7.0);
                double* dst = inPlace ? in.data() : out.data();
                if (flushed)
                {
                    const ScopedFlushToZero ftz;
                    kpm::readInput(in.data(), dst, n);
                }
                else
                    kpm::readInput(in.data(), dst, n);
                const std::vector<double>& got = inPlace ? in : out;
                for (int i = 0; i < n; ++i)
                {
                    const double want = std::isfinite(values[i]) ? values[i] : 0.0;
                    EXPECT_TRUE(sameBits(got[static_cast<size_t>(i)], want))
                        << "value " << i << " of " << n << (inPlace ? ", in place" : "")
                        << (flushed ? ", flushed" : "");
                }
            }
}
} // namespace
