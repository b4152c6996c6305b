#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "MultiAmp_04";
} // namespace

TEST(MATCHLESS_DC30, Opens)
{
    auto m = open(kType, 44100.0f);
    ASSERT_TRUE(m && m->object);
}
