#pragma once

#include <juce_core/juce_core.h>

// A tuning mode: turns a pitch in cents against the reference A into the
// LED of the 21-LED arc, the number of the 7-segment field and a name. Pure
// functions of their arguments, called on the message thread.
class KpmJuce_Tuner_ModeBase
{
public:
    virtual ~KpmJuce_Tuner_ModeBase() = default;

    // LED 0..20, or -1 for none; centre is the LED of a tuned note.
    virtual int GetLedPos(float cents, int centre);
    // String index 0..6, or -1 for none.
    virtual int Get7SegNumber(float cents);
    virtual juce::String GetName() = 0;
    // True: the 7-segment field shows the string number, false: the note.
    virtual bool IsDrawStringNumber() { return true; }

    static constexpr int ledCount = 21;
};

// One place of the mode ring the tuner panel's buttons walk.
struct KpmJuce_Tuner_ModeLink
{
    KpmJuce_Tuner_ModeBase* mode = nullptr;
    KpmJuce_Tuner_ModeBase* previous = nullptr;
    KpmJuce_Tuner_ModeBase* next = nullptr;
};

class KpmJuce_Tuner_Mode_Chromatic : public KpmJuce_Tuner_ModeBase
{
public:
    int GetLedPos(float cents, int centre) override;
    int Get7SegNumber(float) override { return 0; }
    juce::String GetName() override { return "Chromatic"; }
    bool IsDrawStringNumber() override { return false; }
};

// A mode of an instrument's open strings: the pitch is measured against
// the string whose note range holds it.
class KpmJuce_Tuner_StringMode : public KpmJuce_Tuner_ModeBase
{
public:
    struct StringNote
    {
        int octave; // counted from A: A4 is in octave 4
        int note;   // 0 A .. 11 G sharp
    };

    int GetLedPos(float cents, int centre) override;
    int Get7SegNumber(float cents) override;

    // The string's note in cents against A4.
    int GetTargetCents(int string) const;

protected:
    // strings: the table of string notes; lowest: for each string but the
    // last, the lowest note (octave × 12 + note) it takes; the last takes
    // everything below.
    KpmJuce_Tuner_StringMode(const StringNote* strings, const int* lowest, int count);

private:
    const StringNote* const strings;
    const int* const lowest;
    const int count;
};

#define KPM_TUNER_STRING_MODE(Class)                                                                                   \
    class Class : public KpmJuce_Tuner_StringMode                                                                      \
    {                                                                                                                  \
    public:                                                                                                            \
        Class();                                                                                                       \
        juce::String GetName() override;                                                                               \
    };

KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_Guitor)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_Bass)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_DropD)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_OpenA)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_OpenG)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_OpenE)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_OpenD)
KPM_TUNER_STRING_MODE(KpmJuce_Tuner_Mode_DADGAD)

#undef KPM_TUNER_STRING_MODE
