/*
 * Composes a catalog page into one picture, keeps that picture in the shared FlyWeight cache and
 * draws it from there, while live icon components on top take the mouse. CreatePage paints the
 * icons and the title information into the picture, so SetIcons and SetPageInfo have to come
 * before it. The cache name depends on the page index alone, so a second page with the same index
 * draws the picture the first one rendered. The selection outline is drawn apart from the picture,
 * so selecting an icon needs no new rendering.
 */
#include "KpmJuce_Page.h"

#include "FlyWeight.h"

int KpmJuce_Page::renderCount = 0;

KpmJuce_Page::KpmJuce_Page(int index, int category, const juce::Rectangle<int>& pageArea, bool thumbnail)
    : pageIndex(index)
    , categoryIndex(category)
    , isThumbnail(thumbnail)
    , area(pageArea)
{
    // Clicks reach the icons, never the page itself.
    setInterceptsMouseClicks(false, true);
}

KpmJuce_Page::~KpmJuce_Page()
{
    for (auto& icon : icons)
        removeChildComponent(icon.get());
    icons.clear();
    // The last page to go frees every catalog picture with the node.
    if (retained)
        if (auto* cache = FlyWeight::getInstance())
            cache->releaseNode(KpmJuce_CatalogCache::root);
}

void KpmJuce_Page::SetIcons(std::vector<std::unique_ptr<KpmJuce_TypeIcon>> newIcons)
{
    icons = std::move(newIcons);
    iconList.clear();
    for (auto& icon : icons)
    {
        iconList.push_back(icon.get());
        // With the page as listener, a release on an icon arrives in mouseUp below; false leaves
        // out events of the icon's own children.
        icon->addMouseListener(this, false);
        addAndMakeVisible(*icon);
    }
}

const juce::Image* KpmJuce_Page::GetImage() const
{
    auto* cache = FlyWeight::getInstance();
    auto* node = cache != nullptr ? cache->getNode(GetCacheName()) : nullptr;
    return node != nullptr ? node->getObj<juce::Image>(GetCacheName()) : nullptr;
}

void KpmJuce_Page::CreatePage(const juce::Image& back, const juce::Image& laster, const juce::Image& ring,
                              ItemOwner* owner)
{
    auto* cache = FlyWeight::getInstance();
    if (cache == nullptr)
        return;
    // The flag keeps it to one root retain per page however often this runs, matching the single
    // release in the destructor.
    if (!retained)
        retained = cache->getAndRetainNode(KpmJuce_CatalogCache::root) != nullptr;
    auto* node = cache->getAndRetainNode(GetCacheName());
    // A picture already in the cache stays, whatever art or owner this call brings.
    if (node == nullptr || node->getObj<juce::Image>(GetCacheName()) != nullptr)
        return;
    auto* image = new juce::Image(juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    render(*image, back, laster, ring, owner);
    node->addObj<juce::Image>(GetCacheName(), image);
    ++renderCount;
}

// Paints from bottom to top, later layers covering earlier ones; an invalid picture just leaves
// its layer out.
void KpmJuce_Page::render(juce::Image& into, const juce::Image& back, const juce::Image& laster,
                          const juce::Image& ring, ItemOwner* owner)
{
    juce::Graphics g(into);
    if (back.isValid())
        g.drawImageAt(back, 0, 0);
    g.setColour(juce::Colours::black);
    DrawPageNumber(g, pageIndex, area);
    if (ring.isValid())
        g.drawImageAt(ring, 0, 0);
    for (auto& icon : icons)
    {
        icon->DrawName(g, area);
        icon->DrawGrp(g, area, owner);
        icon->DrawExplane(g, area);
    }
    if (!isThumbnail)
        drawTitle(g);
    if (laster.isValid())
        g.drawImageAt(laster, 0, 0);
}

void KpmJuce_Page::DrawPageNumber(juce::Graphics& g, int pageIndex, const juce::Rectangle<int>& area)
{
    g.setFont(juce::Font("Arial", 12.0f, juce::Font::plain));
    // For index 0 on a page 333 wide, "-1-" starts at x = 333 / 2 - 6 = 160; the 6 is fixed, not
    // measured from the text.
    g.drawSingleLineText("-" + juce::String(pageIndex + 1) + "-", area.getWidth() / 2 - 6, area.getHeight() - 41);
}

void KpmJuce_Page::drawTitle(juce::Graphics& g) const
{
    if (pageInfo == nullptr)
        return;
    const auto& t = *pageInfo;
    // Width and height of titleRect serve as right and bottom edges: (20, 30, 300, 60) gives a box
    // at (22, 30), 280 wide and 30 high.
    const juce::Rectangle<int> box(t.titleRect.getX() + 2, t.titleRect.getY(),
                                   t.titleRect.getWidth() - t.titleRect.getX(),
                                   t.titleRect.getHeight() - t.titleRect.getY());
    if (box.getWidth() > 0 && box.getHeight() > 0 && t.title.isNotEmpty())
    {
        g.setFont(
            juce::Font(t.titleFamily, KpmJuce_FontHeight(t.titleSize), juce::Font::plain).withHorizontalScale(0.925f));
        g.drawText(t.title, box, juce::Justification::topLeft, false);
    }
    g.setColour(juce::Colours::black);
    // Here too width and height are an end point: (10, 50, 300, 50) draws from (12, 50) to (300,
    // 50).
    if (t.lineThickness > 0)
        g.drawLine((float)t.lineRect.getX() + 2.0f, (float)t.lineRect.getY(), (float)t.lineRect.getWidth(),
                   (float)t.lineRect.getHeight(), (float)t.lineThickness);
}

void KpmJuce_Page::Draw(juce::Graphics& g)
{
    if (const auto* image = GetImage())
        g.drawImageAt(*image, 0, 0);
}

void KpmJuce_Page::DrawSurface(juce::Graphics& g, const juce::Image* image)
{
    if (image != nullptr)
        g.drawImageAt(*image, 0, 0);
}

void KpmJuce_Page::DrawSelectedOutline(juce::Graphics& g)
{
    if (selected != nullptr)
        selected->DrawOutline(g);
}

void KpmJuce_Page::SetSelectedItem(KpmJuce_TypeIcon* icon)
{
    selected = icon;
    if (auto* parent = getParentComponent())
        parent->repaint();
}

bool KpmJuce_Page::ContainsItems(int x, int y) const
{
    for (auto* icon : iconList)
        if (icon->getBounds().contains(x, y))
            return true;
    return false;
}

// The first icon whose key matches wins. The result points into that icon's information, so it
// must not be kept beyond the next SetIcons.
const juce::String* KpmJuce_Page::SearchItemName(const juce::String& key) const
{
    for (auto* icon : iconList)
        if (icon->GetKey().equalsIgnoreCase(key))
            return &icon->GetInfo(KpmJuce_TypeIcon::iconName)->text;
    return nullptr;
}

void KpmJuce_Page::mouseUp(const juce::MouseEvent& e)
{
    // An icon let go after a drag goes back where it was.
    if (auto* icon = dynamic_cast<KpmJuce_TypeIcon*>(e.eventComponent))
        icon->setBounds(icon->GetSavedBounds());
}
