#pragma once

// The editable table's scroll bar: wheel movements go to the owner, which
// scrolls the table itself.
#include <juce_gui_basics/juce_gui_basics.h>

class ScrollBarEx : public juce::ScrollBar
{
public:
    // Whether a bar shows arrow buttons is the look's choice in this JUCE;
    // the flag is kept for the owner to read.
    ScrollBarEx(bool vertical, bool buttons)
        : juce::ScrollBar(vertical)
        , withButtons(buttons)
    {
    }
    bool wantsButtons() const { return withButtons; }

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (auto* parent = getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
    }

private:
    const bool withButtons;
};
