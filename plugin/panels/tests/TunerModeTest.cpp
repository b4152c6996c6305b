/*
 * Checks the tuner's modes without the panel, by feeding them cents against A4 and comparing the
 * string index and the LED they answer. A mode is fetched by its name through makeMode; its input
 * comes from a note through centsOf, or from a frequency through centsOfHz, which puts TunerLib's
 * conversion in the path as well. One test pins single readings close to the rounding and string
 * borders, one bounds the answers over a wide sweep, and one covers values that are no usable
 * pitch.
 */
#include "KpmJuce_TunerMode.h"

#include "graph/TunerLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Builds one of each mode and hands over the one whose GetName matches, so the name in a test is
// also the name the mode reports. A name that matches none gives null, which a caller must rule
// out before using the result.
std::unique_ptr<KpmJuce_Tuner_ModeBase> makeMode(const juce::String& name)
{
    std::unique_ptr<KpmJuce_Tuner_ModeBase> modes[] = {
        std::make_unique<KpmJuce_Tuner_Mode_Chromatic>(), std::make_unique<KpmJuce_Tuner_Mode_Guitor>(),
        std::make_unique<KpmJuce_Tuner_Mode_Bass>(),      std::make_unique<KpmJuce_Tuner_Mode_DropD>(),
        std::make_unique<KpmJuce_Tuner_Mode_OpenA>(),     std::make_unique<KpmJuce_Tuner_Mode_OpenG>(),
        std::make_unique<KpmJuce_Tuner_Mode_OpenE>(),     std::make_unique<KpmJuce_Tuner_Mode_OpenD>(),
        std::make_unique<KpmJuce_Tuner_Mode_DADGAD>()};
    for (auto& m : modes)
        if (m->GetName() == name)
            return std::move(m);
    return nullptr;
}

// Cents against A4 of a note given as (octave from A, note from A) plus an
// offset.
float centsOf(int octave, int note, float offset = 0.0f)
{
    // Octaves turn over at A, not at C: E4 lies seven semitones above A3, so centsOf(3, 7) is 1200
    // * -1 + 700 = -500.
    return static_cast<float>(1200 * (octave - 4) + 100 * note) + offset;
}

float centsOfHz(float hz)
{
    TunerLib lib;
    return static_cast<float>(lib.ConvertFreqToCent(hz));
}

struct ModeCase
{
    const char* mode;
    const char* what;
    float cents;
    // Counts from 0 at the highest string: on the Guitar E4 is 0 and the low E is 5. Chromatic is
    // expected to answer 0 throughout the table.
    int string; // Get7SegNumber
    // In tune is 10 and one LED stands for 5 cents, rounded to the nearest: 2.6 / 5 = 0.52 gives
    // 11, 2.4 / 5 = 0.48 stays at 10. String modes stop at 0 and 20 however far off the note is.
    int led;    // GetLedPos(cents, 10)
};

TEST(TunerModes, StringAndLed)
{
    // The string modes pick the nearest string. In Drop D, D2 lies at -3100 and A2 at -2400, so
    // the border is -2750: F2 at -2800 belongs to the D string and pins the LED at 20, F#2 at
    // -2700 belongs to the A string and pins it at 0.
    const ModeCase cases[] = {
        {"Chromatic", "440 Hz", centsOfHz(440.0f), 0, 10},
        {"Chromatic", "2.4 cents sharp", 2.4f, 0, 10},
        {"Chromatic", "2.6 cents sharp", 2.6f, 0, 11},
        {"Chromatic", "2.6 cents flat", -2.6f, 0, 9},
        {"Chromatic", "45 cents sharp", 45.0f, 0, 19},
        {"Chromatic", "47.6 cents sharp", 47.6f, 0, 20},
        {"Chromatic", "49 cents sharp", 49.0f, 0, 20},
        {"Chromatic", "50 cents flat of A", -50.0f, 0, 0},
        {"Chromatic", "49 cents flat of E2", centsOf(1, 7, -49.0f), 0, 0},
        {"Chromatic", "12.6 cents sharp of C3", centsOf(2, 3, 12.6f), 0, 13},
        {"Guitar", "110 Hz is the A string", centsOfHz(110.0f), 4, 10},
        {"Guitar", "5 cents sharp of E4", centsOf(3, 7, 5.0f), 0, 11},
        {"Guitar", "3 cents flat of E4", centsOf(3, 7, -3.0f), 0, 9},
        // Below A4 truncation toward zero moves a reading up by under a cent.
        {"Guitar", "1.5 cents sharp of A2", centsOf(2, 0, 1.5f), 4, 10},
        {"Guitar", "2.1 cents sharp of A2 truncates to 3", centsOf(2, 0, 2.1f), 4, 11},
        {"Guitar", "2.9 cents flat of A2 truncates to 2", centsOf(2, 0, -2.9f), 4, 10},
        {"Guitar", "3.1 cents flat of A2 truncates to 3", centsOf(2, 0, -3.1f), 4, 9},
        {"Guitar", "F#4 is far sharp of E4", centsOf(3, 9), 0, 20},
        {"Guitar", "82.41 Hz is the low E", centsOfHz(82.41f), 5, 10},
        {"Guitar", "C#2 takes the seventh string", centsOf(1, 4), 6, 20},
        {"Guitar", "D2 is the low E string, far flat", centsOf(1, 5), 5, 0},
        {"Bass", "41.2 Hz is E1", centsOfHz(41.2f), 3, 10},
        {"Bass", "far below B0 stays on the fifth string", centsOf(-1, 0), 4, 0},
        {"Bass", "far above G2 stays on the first", centsOf(3, 0), 0, 20},
        {"Drop D", "D2 is the sixth string", centsOf(1, 5), 5, 10},
        {"Drop D", "G#2 is the A string", centsOf(1, 11), 4, 0},
        {"Drop D", "G2 goes to the A string", centsOf(1, 10), 4, 0},
        {"Drop D", "F#2 goes to the A string", centsOf(1, 9), 4, 0},
        {"Drop D", "F2 goes to the D string", centsOf(1, 8), 5, 20},
        {"Open A", "C#4", centsOf(3, 4), 1, 10},
        {"Open A", "F#2 is the low E string", centsOf(1, 9), 5, 20},
        {"Open G", "G2", centsOf(1, 10), 4, 10},
        {"Open G", "E2 goes to the low D string", centsOf(1, 7), 5, 20},
        {"Open E", "G#3", centsOf(2, 11), 2, 10},
        {"Open E", "B2", centsOf(2, 2), 4, 10},
        {"Open D", "F#3", centsOf(2, 9), 2, 10},
        {"Open D", "C4 goes to the high D", centsOf(3, 3), 0, 0},
        {"DADGAD", "G3", centsOf(2, 10), 2, 10},
        {"DADGAD", "B3 goes to A3", centsOf(3, 2), 1, 20},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(juce::String(c.mode) + ": " + c.what);
        auto mode = makeMode(c.mode);
        // A mistyped mode name ends the test here instead of dereferencing null below.
        ASSERT_NE(mode, nullptr);
        EXPECT_EQ(mode->Get7SegNumber(c.cents), c.string);
        EXPECT_EQ(mode->GetLedPos(c.cents, 10), c.led);
    }
}

TEST(TunerModes, NamesAndWhatTheFieldShows)
{
    const char* names[] = {"Chromatic", "Guitar", "Bass", "Drop D", "Open A", "Open G", "Open E", "Open D", "DADGAD"};
    for (const char* name : names)
    {
        auto mode = makeMode(name);
        ASSERT_NE(mode, nullptr) << name;
        // Wrapping the name in a juce::String compares the text; two bare char pointers would
        // compare addresses.
        EXPECT_EQ(mode->IsDrawStringNumber(), juce::String(name) != "Chromatic") << name;
    }
}

// Every string index a mode answers lies in its table, and the Bass never
// answers 5 or 6, the other string modes never 6 (except the Guitar).
TEST(TunerModes, StringIndicesOverTheWholeRange)
{
    const std::pair<const char*, int> highest[] = {{"Guitar", 6}, {"Bass", 4},   {"Drop D", 5}, {"Open A", 5},
                                                   {"Open G", 5}, {"Open E", 5}, {"Open D", 5}, {"DADGAD", 5}};
    for (const auto& [name, top] : highest)
    {
        auto mode = makeMode(name);
        int seenTop = -1;
        // The sweep reaches past the lowest and highest strings on both sides. As 7 does not
        // divide 100, the samples fall at changing distances from the semitones.
        for (float c = -6000.0f; c <= 3000.0f; c += 7.0f)
        {
            const int s = mode->Get7SegNumber(c);
            ASSERT_GE(s, 0) << name << " " << c;
            seenTop = std::max(seenTop, s);
            const int led = mode->GetLedPos(c, 10);
            ASSERT_GE(led, 0);
            ASSERT_LE(led, 20);
        }
        // Equality with the maximum proves two things: no higher index ever came up, and the
        // lowest string can be reached at all.
        EXPECT_EQ(seenTop, top) << name;
    }
}

TEST(TunerModes, NotANumberGivesNothing)
{
    for (const char* name : {"Chromatic", "Guitar", "Drop D"})
    {
        auto mode = makeMode(name);
        // 3.0e38 is finite but far too large for an int, so a check for NaN and infinity alone
        // would not catch it before a conversion. The answer -1 lies outside 0 to 20 and cannot be
        // taken for an LED.
        for (float c : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(), 3.0e38f})
            EXPECT_EQ(mode->GetLedPos(c, 10), -1) << name << " " << c;
    }
    KpmJuce_Tuner_Mode_Guitor guitar;
    EXPECT_EQ(guitar.Get7SegNumber(std::numeric_limits<float>::quiet_NaN()), -1);
}
} // namespace
