/*
 * Pins the exact text the VstText helpers produce, character for character, including truncation,
 * the "Huge!" limit and the end of the buffer.
 */
#include "VstText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
struct FloatCase
{
    float value;
    const char* text;
};

// Eight characters with the decimals truncated, as hosts have always shown.
const FloatCase kFloatCases[] = {
    {5.0f, "5.000000"},       {10.0f, "10.00000"}, {0.0f, "0.000000"},   {0.5f, "0.500000"},
    {0.7f, "0.699999"},       {-5.0f, "-5.00000"}, {-0.25f, "-0.25000"}, {123.456f, "123.4560"},
    {9999999.0f, "9999999."}, {1e9f, "Huge!"},     {-1e8f, "Huge!"},
};

TEST(VstText, Float2StringFillsEightCharacters)
{
    for (const FloatCase& c : kFloatCases)
    {
        // Larger than the limit of eight passed below, so an overlong result would show up as a
        // wrong text.
        char text[32] = {};
        float2string(c.value, text, 8);
        EXPECT_STREQ(text, c.text) << "value " << c.value;
    }
}

TEST(VstText, Float2StringNeverWritesPastMaxLen)
{
    char text[8];
    // A known filler makes a stray write visible.
    std::fill(std::begin(text), std::end(text), 'x');
    float2string(3.14159f, text, 4);
    EXPECT_STREQ(text, "3.14");
    // Four characters fill indices 0 to 3 and the terminator takes 4, so index 5 is the first that
    // must keep its filler.
    EXPECT_EQ(text[5], 'x');
}

TEST(VstText, Int2String)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0"}, {7, "7"}, {1200, "1200"}, {-45, "-45"}, {100000000, "Huge!"}};
    for (const auto& c : cases)
    {
        char text[32] = {};
        int2string(c.first, text, 8);
        EXPECT_STREQ(text, c.second) << c.first;
    }
}

TEST(VstText, DecibelsAndMilliseconds)
{
    char text[32] = {};
    dB2string(1.0f, text, 8);
    // A gain of 1 is 0 dB, and the factor of 10 below is 20 dB.
    EXPECT_STREQ(text, "0.000000");
    dB2string(0.0f, text, 8);
    EXPECT_STREQ(text, "-oo");
    dB2string(10.0f, text, 8);
    EXPECT_STREQ(text, "20.00000");
    ms2string(441.0f, text, 44100.0f, 8);
    EXPECT_STREQ(text, "10.00000");
}
} // namespace
