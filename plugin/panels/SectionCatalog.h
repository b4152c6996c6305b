#pragma once

// The catalog tab of the editor's left pane: a book of effect pages read
// from the catalog file, with nine category tabs, two page buttons, page
// turns by buttons, wheel, swipe and double-click with an animation, and
// effect icons the user drags onto the amplifier, cabinet and floor areas.
// Message thread only.
#include "KPMComponent.h"
#include "KpmJuce_CatalogAnimation.h"
#include "KpmJuce_CatalogState.h"
#include "KpmJuce_CatalogXml.h"
#include "KpmJuce_Page.h"

#include <memory>
#include <vector>

class KpmJuce_CategoryTab
{
public:
    KpmJuce_CategoryTab() = default;
    KpmJuce_CategoryTab(int tabIndex, int first, int last, juce::Rectangle<int> area)
        : index(tabIndex)
        , firstPage(first)
        , lastPage(last)
        , rect(area)
    {
    }
    // The tab pictures are part of the page pictures.
    void Draw(juce::Graphics&) {}
    bool CheckArea(juce::Point<float> p) const { return rect.contains(p.toInt()); }

    int index = -1;
    int firstPage = 0;
    int lastPage = 0;
    juce::String name;
    juce::Rectangle<int> rect;
};

class SectionCatalog : public KPMComponent,
                       public juce::Button::Listener,
                       public SectionCatalogStateListner,
                       public SectionCatalogClkListner,
                       public SectionCatalogAnimeListner,
                       private juce::Timer
{
public:
    class KpmJuce_PageUD : public juce::Button
    {
    public:
        explicit KpmJuce_PageUD(juce::Image picture);
        void paintButton(juce::Graphics& g, bool over, bool down) override;

    private:
        juce::Image image;
    };
    class KpmJuce_PageDown : public KpmJuce_PageUD
    {
    public:
        KpmJuce_PageDown();
    };
    class KpmJuce_PageUp : public KpmJuce_PageUD
    {
    public:
        KpmJuce_PageUp();
    };

    enum PAGE_STATE
    {
        stateNormal = 0,
        stateAnimePrev = 1,
        stateAnimeNext = 2,
        statePageDrag = 3,
        stateItemDrag = 4
    };

    explicit SectionCatalog(EditorEngineIF* controller);
    // A catalog file of the caller's (the tests' fixtures).
    SectionCatalog(EditorEngineIF* controller, const juce::File& catalogFile);
    ~SectionCatalog() override;

    // The display name of an effect key among the normal pages, ignoring
    // case; null when none has it. Valid while the panel lives.
    const juce::String* GetModuleName(const juce::String& key) const;

    bool ChangePage(int n);
    void ChangePageDirect(int n, bool showButtons);
    void ChangeCategory(KpmJuce_CategoryTab* tab);

    // SectionCatalogStateListner
    void DrawFromSurface(juce::Graphics& g) override;
    void DrawSelectedOutline(juce::Graphics& g) override;
    void DrawPageAnimation(juce::Graphics& g) override;
    void Invalidate() override { repaint(); }
    bool CheckUPButtonClicked(const juce::MouseEvent& e) override;
    bool CheckCategoryTabsClicked(const juce::MouseEvent& e) override;
    bool CheckPageClicked(const juce::MouseEvent& e) override;
    void SetPageAnimation(int direction, int count) override;
    bool IsOriginal() override;
    void ChangePageByDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e) override;
    void EndDragging() override { ChangeState(stateNormal); }
    bool IsNotCursorOnChildren(const juce::MouseEvent& e) override;
    void SetVisiblePageButton(bool show) override;
    bool IsUPButtonClicked() override { return pageButtonPressed; }

    // SectionCatalogClkListner
    void ExecDblclk(KpmJuce_TypeIcon* icon, const juce::MouseEvent& e) override;
    void ExecStartDrag() override;
    void ExecEndDrag(const juce::MouseEvent& e) override;
    bool CanItemDrag() override;

    // SectionCatalogAnimeListner
    void RedrawAnime() override { repaint(); }

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    // What the panel holds and shows.
    int GetPageCount() const { return (int)pages.size(); }
    KpmJuce_Page* GetCurrentPage() const { return currentPage; }
    KpmJuce_Page* GetPage(int i) const { return i >= 0 && i < (int)pages.size() ? pages[(size_t)i].get() : nullptr; }
    int GetCurrentPageIndex() const { return currentPage != nullptr ? currentPage->GetPageIndex() : 0; }
    PAGE_STATE GetState() const { return stateId; }
    KpmJuce_CatalogAnimation* GetAnimation() const { return animation.get(); }
    KpmJuce_CategoryTab* GetTab(int i) { return i >= 0 && i < (int)tabs.size() ? &tabs[(size_t)i] : nullptr; }
    juce::Button* GetPreviousButton() const { return previousButton.get(); }
    juce::Button* GetNextButton() const { return nextButton.get(); }
    // Advances the running animation by one frame, as its timer does.
    void StepAnimation();

    void timerCallback() override;

private:
    void ReadPages(std::unique_ptr<KpmJuce_CatalogXml> reader);
    void ChangeState(PAGE_STATE s);
    KpmJuce_Page* pageWithIndex(int n) const;
    ItemOwner* owner() const;

    juce::Image surface;
    std::unique_ptr<KpmJuce_PageDown> previousButton;
    std::unique_ptr<KpmJuce_PageUp> nextButton;
    std::vector<KpmJuce_CategoryTab> tabs;
    std::vector<std::unique_ptr<KpmJuce_Page>> pages;
    KpmJuce_Page* currentPage = nullptr;
    bool pageButtonPressed = false;
    KpmJuce_CatalogState* currentState = nullptr;
    PAGE_STATE stateId = stateNormal;
    std::vector<std::unique_ptr<KpmJuce_CatalogState>> states;
    KpmJuce_CategoryTab* currentTab = nullptr;
    std::unique_ptr<KpmJuce_CatalogXml> reader;
    std::unique_ptr<KpmJuce_CatalogAnimation> animation;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SectionCatalog)
};
