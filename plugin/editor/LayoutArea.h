#pragma once

// The window's layout as the sections placed in it see it: the area whose
// bounds decide where a section's forced cursor shows. The window's layouts
// derive from it; a section outside any layout forces nothing.
#include "KCursors.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LayoutArea : public juce::Component
{
};

// While the pointer is over the layout the component sits in, the
// component shows the type's cursor; once it has left, the arrow again
// (forced remembers which). The secondary cursor goes first so the system
// draws the cursor anew.
void forceCursorInLayout(juce::Component& component, bool& forced, KCursors::KCURSOR_TYPE type);

// The same for the catalog's and the assigner's rows, which test the
// pointer against the layout's screen bounds alone, whatever lies over it.
void forceCursorInLayoutBounds(juce::Component& component, bool& inside, int type);
