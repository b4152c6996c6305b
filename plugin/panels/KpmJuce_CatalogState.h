#pragma once

// The catalog panel's interaction states: the panel hands every paint and
// mouse event to the current one, so the same gesture means different
// things while a page is shown, while pages turn, while a page is swiped
// and while an effect is dragged.
#include "KpmJuce_CatalogListeners.h"

class KpmJuce_CatalogState
{
public:
    explicit KpmJuce_CatalogState(SectionCatalogStateListner* owner)
        : listener(owner)
    {
    }
    virtual ~KpmJuce_CatalogState() = default;

    virtual void OnPaint(juce::Graphics&) {}
    virtual void OnMouseClick(const juce::MouseEvent&) {}
    virtual void OnMouseDblClick(KpmJuce_TypeIcon*, const juce::MouseEvent&) {}
    virtual void OnMouseUp(const juce::MouseEvent&) {}
    virtual void OnMouseWheel(const juce::MouseEvent&, float, float) {}
    virtual void OnMouseMove(const juce::MouseEvent&) {}
    virtual void OnMouseDrag(const juce::MouseEvent&) {}
    virtual void OnMouseEnter(const juce::MouseEvent&) {}
    virtual void OnMouseExit(const juce::MouseEvent&) {}

protected:
    SectionCatalogStateListner* const listener;
};

class KpmJuce_CatalogState_Normal : public KpmJuce_CatalogState
{
public:
    using KpmJuce_CatalogState::KpmJuce_CatalogState;
    void OnPaint(juce::Graphics& g) override;
    void OnMouseClick(const juce::MouseEvent& e) override;
    void OnMouseDblClick(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e) override;
    void OnMouseWheel(const juce::MouseEvent& e, float dx, float dy) override;
    void OnMouseEnter(const juce::MouseEvent& e) override;
    void OnMouseExit(const juce::MouseEvent& e) override;
};

class KpmJuce_CatalogState_AnimePrev : public KpmJuce_CatalogState
{
public:
    using KpmJuce_CatalogState::KpmJuce_CatalogState;
    void OnPaint(juce::Graphics& g) override;
    void OnMouseWheel(const juce::MouseEvent& e, float dx, float dy) override;
};

class KpmJuce_CatalogState_AnimeNext : public KpmJuce_CatalogState
{
public:
    using KpmJuce_CatalogState::KpmJuce_CatalogState;
    void OnPaint(juce::Graphics& g) override;
    void OnMouseWheel(const juce::MouseEvent& e, float dx, float dy) override;
};

class KpmJuce_CatalogState_PageDrag : public KpmJuce_CatalogState
{
public:
    using KpmJuce_CatalogState::KpmJuce_CatalogState;
    void OnPaint(juce::Graphics& g) override;
    void OnMouseDrag(const juce::MouseEvent& e) override;
    void OnMouseUp(const juce::MouseEvent& e) override;

    // How far a page must be pulled to turn, in pixels.
    static constexpr int swipeDistance = 10;
};

class KpmJuce_CatalogState_ItemDrag : public KpmJuce_CatalogState
{
public:
    using KpmJuce_CatalogState::KpmJuce_CatalogState;
    void OnPaint(juce::Graphics& g) override;
};
