#pragma once

// Number-to-text helpers with the output VST 2.4 effects have always shown:
// the text fills `maxLen` characters where the value allows it.
void float2string(float value, char* text, int maxLen);
void int2string(int value, char* text, int maxLen);
void dB2string(float value, char* text, int maxLen);
void ms2string(float samples, char* text, float sampleRate, int maxLen);
void Hz2string(float samples, char* text, float sampleRate, int maxLen);

// Bounded copy that always terminates (the SDK's vst_strncpy): at most
// maxLen characters and the terminator, nothing written after it.
char* vst_strncpy(char* dst, const char* src, int maxLen);
