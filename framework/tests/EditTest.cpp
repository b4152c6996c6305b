/*
 * Runs curve objects at chosen knob positions x and compares each result with a hand-worked value.
 * A table of cases drives one parameterized test. The type 3 curve has its own test because its
 * coefficients are assigned after construction, and integer curves have another because they drop
 * the fraction.
 */
#include "module/edit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
struct CurveCase
{
    const char* name;
    int type;
    // Results at x = 1 and x = 0, in constructor order. With at1 below at0 the squared law uses 1
    // - x: 2 + 0.7^2 * 8 = 5.92 at x = 0.3.
    double at1, at0;
    float sa, sb, sc, sd;
    float x;
    double expected;
};

// Expected values are the curve laws evaluated by hand.
const CurveCase kCases[] = {
    {"master gain 2x at 0.5", 0, 2.0, 0.0, 1, 0, 0, 1, 0.5f, 1.0},
    {"master gain 2x at 1", 0, 2.0, 0.0, 1, 0, 0, 1, 1.0f, 2.0},
    {"master gain 2x at 0", 0, 2.0, 0.0, 1, 0, 0, 1, 0.0f, 0.0},
    {"squared rising", 0, 10.0, 2.0, 1, 0, 0, 2, 0.3f, 2.0 + 0.09 * 8.0},
    {"squared falling mirrors from x = 1", 0, 2.0, 10.0, 1, 0, 0, 2, 0.3f, 2.0 + 0.49 * 8.0},
    {"squared falling at 1", 0, 2.0, 10.0, 1, 0, 0, 2, 1.0f, 2.0},
    {"root two law", 1, 1.0, 0.0, 0, 0, 0, 0, 0.5f, std::pow(0.5, 1.4142135)},
    {"S-curve midpoint", 2, 100.0, 20.0, 4, 0.5f, 0, 0, 0.5f, 60.0},
    {"S-curve bottom", 2, 100.0, 20.0, 4, 0.5f, 0, 0, 0.0f, 20.0},
    {"S-curve top", 2, 100.0, 20.0, 4, 0.5f, 0, 0, 1.0f, 100.0},
    {"unknown type is the line", 4, 3.0, 1.0, 9, 9, 9, 9, 0.25f, 1.5},
    {"negative type is the line", -1, 3.0, 1.0, 9, 9, 9, 9, 0.75f, 2.5},
};

class EditCurve : public testing::TestWithParam<CurveCase>
{
};

TEST_P(EditCurve, FollowsItsLaw)
{
    const CurveCase& c = GetParam();
    edit<double> curve(c.type, c.at1, c.at0, c.sa, c.sb, c.sc, c.sd);
    // The tolerance is relative above 1 and absolute below, so an expected 0 still gets 1e-5.
    EXPECT_NEAR(curve.editProcessing(c.x), c.expected, 1e-5 * std::max(1.0, std::fabs(c.expected)));
}

INSTANTIATE_TEST_SUITE_P(Curves, EditCurve, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<CurveCase>& info)
                         {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores; names
                             // must stay unique after the replacement.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });
} // namespace

TEST(EditCurvePolynomial, TableHighestPowerFirst)
{
    const float line[] = {1.0f, 0.0f};
    edit<double> straight(3, 5.0, 1.0, 0, 0, 0, 0);
    straight.polyTable = line;
    straight.polyCount = 2;
    EXPECT_NEAR(straight.editProcessing(0.25f), 2.0, 1e-6);

    // y = 2x^2 - x + 0.5 at x = 0.5 is 0.5.
    const float quadratic[] = {2.0f, -1.0f, 0.5f};
    edit<double> curve(3, 1.0, 0.0, 0, 0, 0, 0);
    curve.polyTable = quadratic;
    curve.polyCount = 3;
    // Reading the table lowest power first would give 1.625 here.
    EXPECT_NEAR(curve.editProcessing(0.5f), 0.5, 1e-6);
}

TEST(EditCurveInteger, TruncatesTowardZero)
{
    edit<int> steps(0, 10, 0, 1, 0, 0, 1);
    EXPECT_EQ(steps.editProcessing(0.37f), 3);
    edit<int> negative(0, 0, -10, 1, 0, 0, 1);
    // -10 + 0.37 * 10 = -6.3 becomes -6, where rounding down would give -7.
    EXPECT_EQ(negative.editProcessing(0.37f), -6);
}
