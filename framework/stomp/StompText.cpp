#include "stomp/StompParams.h"

#include "vst2/VstText.h"

namespace
{
constexpr int kTextLength = 8;
} // namespace

void stompCopyText(char* text, const char* source) { vst_strncpy(text, source, kTextLength); }

void stompNumberText(float value, char* text)
{
    char number[32] = {};
    float2string(value, number, kTextLength);
    stompCopyText(text, number);
}

void stompSwitchText(float value, char* text) { stompCopyText(text, value == 1.0f ? "on" : "off"); }

void stompKnobText(float value, char* text) { stompNumberText(value * 10.0f, text); }
