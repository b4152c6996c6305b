#include "../common/AmpTestSupport.h"

#include <gtest/gtest.h>

using namespace amptest;

namespace
{
const char* const kType = "GtrAmp_03";
} // namespace

TEST(Marshall_Guvnor, Opens)
{
    auto m = open(kType, 44100.0f);
    ASSERT_TRUE(m && m->object);
}
