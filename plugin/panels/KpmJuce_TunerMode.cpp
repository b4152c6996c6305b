#include "KpmJuce_TunerMode.h"

#include "graph/TunerLib.h"

#include <climits>
#include <cmath>

namespace
{
// Cents far outside any instrument still give a whole number; NaN and the
// infinities give none.
bool truncatedCents(float cents, int& out)
{
    if (!std::isfinite(cents) || std::fabs(cents) > 1.0e7f)
        return false;
    out = static_cast<int>(std::trunc(cents));
    return true;
}

int semitoneOf(double cents)
{
    TunerScale s;
    TunerLib::GetScaleAndOctave(cents, s);
    return s.octave * 12 + s.scale;
}

using Note = KpmJuce_Tuner_StringMode::StringNote;

// Each string table with the lowest note of every string but the last, as
// octave × 12 + note; the last string takes everything below.
constexpr Note kGuitar[] = {{3, 7}, {3, 2}, {2, 10}, {2, 5}, {2, 0}, {1, 7}, {1, 2}};
constexpr int kGuitarLowest[] = {41, 36, 32, 27, 22, 17};
constexpr Note kBass[] = {{1, 10}, {1, 5}, {1, 0}, {0, 7}, {0, 2}};
constexpr int kBassLowest[] = {20, 15, 10, 5};
// F#2 and G2 lie between the A and the low D string; they go to the nearer
// one, A, so a far-flat A string reads flat instead of nothing.
constexpr Note kDropD[] = {{3, 7}, {3, 2}, {2, 10}, {2, 5}, {2, 0}, {1, 5}, {1, 2}};
constexpr int kDropDLowest[] = {41, 36, 32, 27, 21};
constexpr Note kOpenA[] = {{3, 7}, {3, 4}, {3, 0}, {2, 7}, {2, 0}, {1, 7}, {1, 2}};
constexpr int kOpenALowest[] = {42, 38, 33, 29, 22};
constexpr Note kOpenG[] = {{3, 5}, {3, 2}, {2, 10}, {2, 5}, {1, 10}, {1, 5}, {1, 2}};
constexpr int kOpenGLowest[] = {40, 36, 32, 27, 20};
constexpr Note kOpenE[] = {{3, 7}, {3, 2}, {2, 11}, {2, 7}, {2, 2}, {1, 7}, {1, 2}};
constexpr int kOpenELowest[] = {41, 37, 33, 29, 24};
constexpr Note kOpenD[] = {{3, 5}, {3, 0}, {2, 9}, {2, 5}, {2, 0}, {1, 5}, {1, 2}};
constexpr int kOpenDLowest[] = {39, 35, 31, 27, 21};
constexpr Note kDADGAD[] = {{3, 5}, {3, 0}, {2, 10}, {2, 5}, {2, 0}, {1, 5}, {1, 2}};
constexpr int kDADGADLowest[] = {39, 36, 32, 27, 21};

// The strings a mode chooses among: one more than its lower bounds. The
// seventh entry of the six-string tables is never chosen.
template <size_t N> constexpr int chosen(const int (&)[N]) { return static_cast<int>(N) + 1; }
} // namespace

int KpmJuce_Tuner_ModeBase::GetLedPos(float, int) { return 0; }

int KpmJuce_Tuner_ModeBase::Get7SegNumber(float) { return 0; }

int KpmJuce_Tuner_Mode_Chromatic::GetLedPos(float cents, int centre)
{
    if (!std::isfinite(cents) || std::fabs(cents) > 1.0e7f)
        return -1;
    TunerScale s;
    TunerLib::GetScaleAndOctave(cents, s);
    // The pitch's place within its note's 100-cent window; 50 is on the note.
    const double p = cents - (1200.0 * (s.octave - 4) + 100.0 * s.scale - 50.0);
    if (p >= 0.0 && p < 2.5)
        return 0;
    if (p >= 2.5 && p < 47.5)
        return static_cast<int>((p - 2.5) / 5.0 + 1.0);
    if (p >= 47.5 && p < 52.5)
        return centre;
    if (p >= 52.5 && p < 97.5)
        return static_cast<int>((p - 2.5) / 5.0 + 1.0);
    if (p >= 97.5 && p < 100.0)
        return 20;
    return -1;
}

KpmJuce_Tuner_StringMode::KpmJuce_Tuner_StringMode(const StringNote* stringTable, const int* lowestNotes,
                                                   int stringCount)
    : strings(stringTable)
    , lowest(lowestNotes)
    , count(stringCount)
{
}

int KpmJuce_Tuner_StringMode::GetTargetCents(int string) const
{
    if (string < 0 || string >= count)
        return 0;
    return 1200 * (strings[string].octave - 4) + 100 * strings[string].note;
}

int KpmJuce_Tuner_StringMode::Get7SegNumber(float cents)
{
    int c = 0;
    if (!truncatedCents(cents, c))
        return -1;
    const int semitone = semitoneOf(c);
    for (int i = 0; i < count - 1; ++i)
        if (semitone >= lowest[i])
            return i;
    return count - 1;
}

int KpmJuce_Tuner_StringMode::GetLedPos(float cents, int)
{
    const int s = Get7SegNumber(cents);
    int c = 0;
    if (s < 0 || !truncatedCents(cents, c))
        return -1;
    const double d = c - GetTargetCents(s);
    if (d > 47.5)
        return 20;
    if (d <= -47.5)
        return 0;
    return static_cast<int>((d + 52.5) / 5.0);
}

#define KPM_TUNER_STRING_MODE_DEF(Class, table, lowestTable, name)                                                     \
    Class::Class()                                                                                                     \
        : KpmJuce_Tuner_StringMode(table, lowestTable, chosen(lowestTable))                                            \
    {                                                                                                                  \
    }                                                                                                                  \
    juce::String Class::GetName() { return name; }

KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_Guitor, kGuitar, kGuitarLowest, "Guitar")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_Bass, kBass, kBassLowest, "Bass")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_DropD, kDropD, kDropDLowest, "Drop D")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_OpenA, kOpenA, kOpenALowest, "Open A")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_OpenG, kOpenG, kOpenGLowest, "Open G")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_OpenE, kOpenE, kOpenELowest, "Open E")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_OpenD, kOpenD, kOpenDLowest, "Open D")
KPM_TUNER_STRING_MODE_DEF(KpmJuce_Tuner_Mode_DADGAD, kDADGAD, kDADGADLowest, "DADGAD")
