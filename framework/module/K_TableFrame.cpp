/*
 * Turns parameter values into short display texts; the helpers all end in tableCopyText, which
 * applies the length limit.
 */
#include "module/K_TableFrame.h"

#include "vst2/VstText.h"

namespace
{
constexpr int kTextLength = 8;
} // namespace

namespace kpm
{
void tableCopyText(char* text, const char* source) { vst_strncpy(text, source, kTextLength); }

void tableNumberText(float value, char* text)
{
    char number[32] = {};
    float2string(value, number, kTextLength);
    tableCopyText(text, number);
}

void tableSwitchText(float value, char* text) { tableCopyText(text, value == 1.0f ? "on" : "off"); }

// A stored 0.75 is formatted as 7.5.
void tableKnobText(float value, char* text) { tableNumberText(value * 10.0f, text); }
} // namespace kpm
