#pragma once

// The page-turn animation of the catalog: ten frames on a 40 ms timer. The
// page being left folds towards the left edge (forward) or the page coming
// back unfolds from it (backward); further turns in the same direction are
// queued into the running animation.
#include "KpmJuce_CatalogListeners.h"

#include <functional>

struct KpmJuce_AnimeStep
{
    int count = 0; // 0: the stage is empty
    int page = 0;
};

class KpmJuce_CatalogAnimation : private juce::Timer
{
public:
    // The cached picture of a page index, or null.
    using PageImage = std::function<const juce::Image*(int page)>;

    KpmJuce_CatalogAnimation(SectionCatalogAnimeListner* listener, int startPage, int pageCount);
    ~KpmJuce_CatalogAnimation() override;

    bool CanAnimate(int direction, int count) const;
    void SetAnimate(int direction, int count);
    // Draws the next frame into the frame image; the panel then advances
    // the steps (UpdateAnimeSteps).
    const juce::Image& CreateAnimeSurface(const PageImage& pages);
    void UpdateAnimeSteps();
    bool IsAnimationStepEmpty() const;
    int GetNewPage() const;

    int getDirection() const { return direction; }
    int getQueued() const { return queued; }
    int getBackgroundPage() const { return backgroundPage; }
    const KpmJuce_AnimeStep& getStep(int stage) const { return steps[stage]; }
    // The width the turning page of a stage is drawn at.
    static int StageWidth(int direction, int stage);

    static constexpr int stages = 10;
    static constexpr int frameMs = 40;

private:
    void timerCallback() override;
    bool isPage(int page) const { return page >= 0 && page < pageCount; }

    SectionCatalogAnimeListner* const listener;
    KpmJuce_AnimeStep steps[stages];
    const int startPage;
    int direction = -1;
    int queued = 0;
    int backgroundPage = 0;
    const int pageCount;
    juce::Image frame;
};
