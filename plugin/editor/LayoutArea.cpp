/*
 * Switches a component's mouse cursor as the pointer enters or leaves the LayoutArea around it,
 * with a flag held by the caller to tell when the arrow must be restored.
 */
#include "LayoutArea.h"

void forceCursorInLayout(juce::Component& component, bool& forced, KCursors::KCURSOR_TYPE type)
{
    auto* layout = component.findParentComponentOfClass<LayoutArea>();
    if (layout == nullptr)
        return;
    auto* cursors = KCursors::getInstance();
    // Children of the layout count as part of it, but a component lying over it does not.
    if (layout->reallyContains(layout->getMouseXYRelative(), true))
    {
        forced = true;
        component.setMouseCursor(cursors->getCursorSecondary(type));
        component.setMouseCursor(cursors->getCursor(type));
    }
    else if (forced)
    {
        forced = false;
        component.setMouseCursor(cursors->getCursorSecondary(KCursors::curStandard));
        component.setMouseCursor(cursors->getCursor(KCursors::curStandard));
    }
}

void forceCursorInLayoutBounds(juce::Component& component, bool& inside, int type)
{
    auto* layout = component.findParentComponentOfClass<LayoutArea>();
    if (layout == nullptr)
        return;
    const bool now = layout->getScreenBounds().contains(juce::Desktop::getMousePosition());
    // Only the first call after the pointer leaves gets past here, to restore the arrow.
    if (!now && !inside)
        return;
    const int shown = now ? type : KCursors::curStandard;
    inside = now;
    auto* cursors = KCursors::getInstance();
    component.setMouseCursor(cursors->getCursorSecondary(shown));
    component.setMouseCursor(cursors->getCursor(shown));
}
