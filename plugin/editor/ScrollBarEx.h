#pragma once

// The editable table's scroll bar: wheel movements go to the owner, which
// scrolls the table itself.
#include <juce_gui_basics/juce_gui_basics.h>

class ScrollBarEx : public juce::ScrollBar
{
public:
    ScrollBarEx(bool vertical, bool buttons)
        : juce::ScrollBar(vertical)
    {
        setButtonVisibility(buttons);
    }

    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        if (auto* parent = getParentComponent())
            parent->mouseWheelMove(e.getEventRelativeTo(parent), wheel);
    }
};
