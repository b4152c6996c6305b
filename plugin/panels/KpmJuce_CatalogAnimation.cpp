/*
 * Runs page turns as a ten-slot pipeline. SetAnimate puts a turn in slot 0, the timer asks the
 * listener to redraw, CreateAnimeSurface draws the slots over the background page, and
 * UpdateAnimeSteps moves them one slot on until they drop off the end. The start page stays fixed;
 * the queued count gives the distance turned from it.
 */
#include "KpmJuce_CatalogAnimation.h"

KpmJuce_CatalogAnimation::KpmJuce_CatalogAnimation(SectionCatalogAnimeListner* animeListener, int start, int count)
    : listener(animeListener)
    , startPage(start)
    , pageCount(count)
{
    startTimer(frameMs);
}

KpmJuce_CatalogAnimation::~KpmJuce_CatalogAnimation() { stopTimer(); }

void KpmJuce_CatalogAnimation::timerCallback()
{
    if (listener != nullptr)
        listener->RedrawAnime();
}

bool KpmJuce_CatalogAnimation::CanAnimate(int d, int) const
{
    if (d == 1)
        return startPage + queued < pageCount - 1;
    if (d == 0)
        return startPage != queued;
    return false;
}

void KpmJuce_CatalogAnimation::SetAnimate(int d, int n)
{
    if (IsAnimationStepEmpty())
    {
        direction = d;
        backgroundPage = d == 1 ? startPage + n : startPage - n + 1;
    }
    auto& first = steps[0];
    // From page 3, one page each: forward puts page 3 here over background 4, backward puts page 2
    // here over background 3.
    if (first.count == 0)
        first.page = d == 0 ? startPage - queued - n : d == 1 ? startPage + queued : startPage - n;
    else if (d == 0)
        --first.page;
    ++first.count;
    queued += n;
}

// Call it after drawing: stage 0 is emptied here, so a turn moved on earlier would miss its first
// width. A backward page in the last stage has been drawn at full width and becomes the background
// before it is dropped.
void KpmJuce_CatalogAnimation::UpdateAnimeSteps()
{
    if (direction == 0 && steps[stages - 1].count != 0 && isPage(steps[stages - 1].page))
        backgroundPage = steps[stages - 1].page;
    else if (direction == 1 && steps[0].count != 0 && isPage(steps[0].page))
        backgroundPage = startPage + queued;
    for (int i = stages - 1; i > 0; --i)
        steps[i] = steps[i - 1];
    steps[0] = {};
}

bool KpmJuce_CatalogAnimation::IsAnimationStepEmpty() const
{
    for (const auto& s : steps)
        if (s.count != 0)
            return false;
    return true;
}

int KpmJuce_CatalogAnimation::GetNewPage() const
{
    if (direction == 0)
        return startPage - queued >= 0 ? startPage - queued : 0;
    if (direction == 1)
        return std::min(startPage + queued, pageCount - 1);
    return 0;
}

// Forward widths shrink from 256 at stage 0 to 0 at stage 9; backward ones grow from 28 to the
// full 285.
int KpmJuce_CatalogAnimation::StageWidth(int d, int stage)
{
    if (d == 1)
        return (2565 - 285 * stage) / 10;
    return (2850 - 285 * (stages - 1 - stage)) / 10;
}

const juce::Image& KpmJuce_CatalogAnimation::CreateAnimeSurface(const PageImage& pages)
{
    if (!frame.isValid())
        frame = juce::Image(juce::Image::ARGB, 333, 424, true);
    frame.clear(frame.getBounds());
    juce::Graphics g(frame);
    if (const auto* back = pages(backgroundPage))
        g.drawImage(*back, 0, 0, 333, 424, 0, 0, back->getWidth(), back->getHeight());
    auto drawStage = [&](int stage)
    {
        const auto& s = steps[stage];
        if (s.count == 0 || !isPage(s.page))
            return;
        const auto* image = pages(s.page);
        const int w = StageWidth(direction, stage);
        if (image != nullptr && w > 0)
            g.drawImage(*image, 14, 6, w, 394, 14, 6, 285, 394);
    };
    // Both loops draw wide pages before narrow ones, so a wider page does not cover a narrower
    // one.
    if (direction == 1)
        for (int i = 0; i < stages; ++i)
            drawStage(i);
    else if (direction == 0)
        for (int i = stages - 1; i >= 0; --i)
            drawStage(i);
    return frame;
}
