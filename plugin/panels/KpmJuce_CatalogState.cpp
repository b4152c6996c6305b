/*
 * Turns paint and mouse events into calls on the one listener that each state is built with. The
 * states hold no data beyond that pointer, so what gets painted or turned depends on what the
 * listener does with the call. A gesture that a state does not override lands in an empty base
 * method, which is how clicks come to nothing while a page turns.
 */
#include "KpmJuce_CatalogState.h"

void KpmJuce_CatalogState_Normal::OnPaint(juce::Graphics& g)
{
    listener->DrawFromSurface(g);
    // Drawn second, or the surface would be painted over the outline.
    listener->DrawSelectedOutline(g);
}

void KpmJuce_CatalogState_Normal::OnMouseClick(const juce::MouseEvent& e)
{
    if (listener->CheckCategoryTabsClicked(e))
        return;
    // A press on a page button goes through the swipe state too; the flag
    // keeps it from counting as a swipe.
    listener->CheckUPButtonClicked(e);
    listener->CheckPageClicked(e);
}

void KpmJuce_CatalogState_Normal::OnMouseDblClick(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e)
{
    listener->ChangePageByDblclk(icon, e);
}

void KpmJuce_CatalogState_Normal::OnMouseWheel(const juce::MouseEvent&, float, float dy)
{
    if (dy > 0.0f)
        listener->SetPageAnimation(1, 1);
    else if (dy < 0.0f)
        listener->SetPageAnimation(0, 1);
}

void KpmJuce_CatalogState_Normal::OnMouseEnter(const juce::MouseEvent&) { listener->SetVisiblePageButton(true); }

void KpmJuce_CatalogState_Normal::OnMouseExit(const juce::MouseEvent& e)
{
    // JUCE also reports an exit when the cursor moves onto a child component; without this test
    // that too would hide the page buttons.
    if (listener->IsNotCursorOnChildren(e))
        listener->SetVisiblePageButton(false);
}

void KpmJuce_CatalogState_AnimePrev::OnPaint(juce::Graphics& g) { listener->DrawPageAnimation(g); }

void KpmJuce_CatalogState_AnimePrev::OnMouseWheel(const juce::MouseEvent&, float, float dy)
{
    // Upward wheel moves are dropped here; AnimeNext drops the downward ones.
    if (dy < 0.0f)
        listener->SetPageAnimation(0, 1);
}

void KpmJuce_CatalogState_AnimeNext::OnPaint(juce::Graphics& g) { listener->DrawPageAnimation(g); }

void KpmJuce_CatalogState_AnimeNext::OnMouseWheel(const juce::MouseEvent&, float, float dy)
{
    if (dy > 0.0f)
        listener->SetPageAnimation(1, 1);
}

void KpmJuce_CatalogState_PageDrag::OnPaint(juce::Graphics& g) { listener->DrawFromSurface(g); }

void KpmJuce_CatalogState_PageDrag::OnMouseDrag(const juce::MouseEvent& e)
{
    if (listener->IsUPButtonClicked())
        return;
    // Measured from the press, positive to the right: 10 asks for (0, 1), -10 for (1, 1) and 9 for
    // nothing.
    const int dx = e.getDistanceFromDragStartX();
    if (dx >= swipeDistance)
        listener->SetPageAnimation(0, 1);
    else if (dx <= -swipeDistance)
        listener->SetPageAnimation(1, 1);
}

void KpmJuce_CatalogState_PageDrag::OnMouseUp(const juce::MouseEvent&) { listener->EndDragging(); }

void KpmJuce_CatalogState_ItemDrag::OnPaint(juce::Graphics& g)
{
    listener->DrawFromSurface(g);
    listener->DrawSelectedOutline(g);
}
