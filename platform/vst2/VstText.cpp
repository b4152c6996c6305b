/*
 * Formats numbers into C strings supplied by the caller, without allocating. The decibel,
 * millisecond and frequency helpers convert their value and leave the digits to float2string,
 * while int2string writes its own. Both digit writers first set the text with vst_strncpy and then
 * append with strncat, which needs a terminated string to start from, so that order matters. A
 * buffer needs room for maxLen characters and one more for the terminator.
 */
#include "VstText.h"

#include <cmath>
#include <cstdio>
#include <cstring>

char* vst_strncpy(char* dst, const char* src, int maxLen)
{
    // The text and its terminator only: padding to maxLen (as strncpy does)
    // would write past a host buffer that is just large enough for the text.
    if (maxLen < 0)
        maxLen = 0;
    // The search stops at maxLen, so a longer source is cut there and need not be terminated
    // within that range.
    const size_t length = strnlen(src, static_cast<size_t>(maxLen));
    // memmove, unlike memcpy, allows source and destination to overlap.
    std::memmove(dst, src, length);
    dst[length] = 0;
    return dst;
}

void int2string(int value, char* text, int maxLen)
{
    // The first divisor below yields the eighth digit, so 99999999 is the largest number that
    // fits.
    if (value >= 100000000)
    {
        vst_strncpy(text, "Huge!", maxLen);
        return;
    }
    if (value < 0)
    {
        vst_strncpy(text, "-", maxLen);
        value = -value;
    }
    else
    {
        vst_strncpy(text, "", maxLen);
    }

    bool started = false;
    char digit[2] = {0, 0};
    for (int div = 10000000; div >= 1; div /= 10)
    {
        const int d = value / div;
        value -= d * div;
        // Leading zeros are skipped, but the last place is written regardless, so that 0 reads
        // "0".
        if (started || d != 0 || div == 1)
        {
            digit[0] = static_cast<char>('0' + d);
            std::strncat(text, digit, static_cast<size_t>(maxLen) - std::strlen(text));
            started = true;
        }
    }
}

// Always eight characters, sign and point included, whatever maxLen says
// (maxLen only bounds the copy): the integer digits first, then as many
// decimals as fit, truncated rather than rounded. So 5.0 reads "5.000000",
// 10.0 reads "10.00000" and 0.7f (0.69999998...) reads "0.699999".
void float2string(float value, char* text, int maxLen)
{
    double v = value;
    int used = 0;
    const bool negative = v < 0.0;
    if (negative)
    {
        v = -v;
        ++used;
    }
    // The sign costs a negative number one digit, hence the lower limit. NaN needs its own test
    // because it compares false with any limit.
    if (std::isnan(v) || v > (negative ? 9999999.0 : 99999999.0))
    {
        vst_strncpy(text, "Huge!", maxLen);
        return;
    }

    // Filled from the end backwards, as the digits come out lowest first; the text starts at pos +
    // 1.
    char integerPart[16];
    int pos = 15;
    integerPart[pos--] = 0;
    integerPart[pos--] = '.';
    ++used;
    double integ = std::floor(v);
    integerPart[pos--] = static_cast<char>('0' + static_cast<int>(std::fmod(integ, 10.0)));
    integ /= 10.0;
    ++used;
    while (integ >= 1.0 && used < 8)
    {
        integerPart[pos--] = static_cast<char>('0' + static_cast<int>(std::fmod(integ, 10.0)));
        integ /= 10.0;
        ++used;
    }
    if (negative)
        integerPart[pos--] = '-';
    vst_strncpy(text, integerPart + pos + 1, maxLen);
    if (used >= 8)
        return;

    char fraction[16];
    pos = 15;
    fraction[pos--] = 0;
    // Shifts the wanted decimals in front of the point, where the loop takes them off from the
    // right. 123.456 has used four places, so 0.456 becomes 4560 and the text ends in "4560".
    double mantissa = std::fmod(v, 1.0) * std::pow(10.0, static_cast<double>(8 - used));
    for (; used < 8; ++used)
    {
        if (mantissa <= 0.0)
        {
            fraction[pos--] = '0';
        }
        else
        {
            fraction[pos--] = static_cast<char>('0' + static_cast<int>(std::fmod(mantissa, 10.0)));
            mantissa /= 10.0;
        }
    }
    const size_t have = std::strlen(text);
    if (maxLen > 0 && have < static_cast<size_t>(maxLen))
        std::strncat(text, fraction + pos + 1, static_cast<size_t>(maxLen) - have);
}

void dB2string(float value, char* text, int maxLen)
{
    // Zero and negative values have no logarithm.
    if (value <= 0.0f)
        vst_strncpy(text, "-oo", maxLen);
    else
        float2string(static_cast<float>(20.0 * std::log10(value)), text, maxLen);
}

void ms2string(float samples, char* text, float sampleRate, int maxLen)
{
    // 441 samples at 44100 Hz give 10 ms; a rate of zero or less shows zero instead of dividing.
    float2string(sampleRate > 0.0f ? samples * 1000.0f / sampleRate : 0.0f, text, maxLen);
}

void Hz2string(float samples, char* text, float sampleRate, int maxLen)
{
    // Takes a period in samples: 100 samples at 44100 Hz read as 441 Hz, and a period of zero
    // shows zero.
    float2string(samples != 0.0f ? sampleRate / samples : 0.0f, text, maxLen);
}
