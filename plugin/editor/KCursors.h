#pragma once

// The editor's mouse cursors, one process-wide set. Made on the message
// thread at first use and deleted there when the last editor goes.
#include <juce_gui_basics/juce_gui_basics.h>

class KCursors
{
public:
    enum KCURSOR_TYPE
    {
        curStandard = 0,
        curJack = 1,
        curHandClose = 2,
        curHandOpen = 3,
        curHandPoint = 4,
        curNoDrag = 5
    };

    // Message thread only.
    static KCursors* getInstance();
    static void deleteInstance();
    static bool exists();

    // Types outside 1..5 give the normal arrow. The secondary cursor is built
    // the same way: switching from it to the primary one makes the system
    // draw the cursor anew.
    const juce::MouseCursor& getCursor(int type) const;
    const juce::MouseCursor& getCursorSecondary(int type) const;

    const juce::MouseCursor& getCurStandard() const { return getCursor(curStandard); }
    const juce::MouseCursor& getCurJack() const { return getCursor(curJack); }
    const juce::MouseCursor& getCurHandClose() const { return getCursor(curHandClose); }
    const juce::MouseCursor& getCurHandOpen() const { return getCursor(curHandOpen); }
    const juce::MouseCursor& getCurHandPoint() const { return getCursor(curHandPoint); }
    const juce::MouseCursor& getCurNoDrag() const { return getCursor(curNoDrag); }

    // Whether the type's cursor was built from its picture (false for the
    // arrow and for a picture that could not be decoded).
    bool hasImage(int type) const;

private:
    KCursors();
    static constexpr int numTypes = 6;
    juce::MouseCursor primary[numTypes];
    juce::MouseCursor secondary[numTypes];
    bool fromImage[numTypes] = {};

    JUCE_DECLARE_NON_COPYABLE(KCursors)
};
