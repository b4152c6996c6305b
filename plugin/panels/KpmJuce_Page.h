#pragma once

// One catalog page: its picture is rendered once into the process-wide
// image cache and shared by every catalog panel; on top of it the page
// carries one transparent icon per effect.
#include "KpmJuce_TypeIcon.h"

#include <memory>
#include <vector>

class KpmJuce_Page : public juce::Component
{
public:
    KpmJuce_Page(int pageIndex, int categoryIndex, const juce::Rectangle<int>& area, bool isThumbnail);
    ~KpmJuce_Page() override;

    void SetIcons(std::vector<std::unique_ptr<KpmJuce_TypeIcon>> icons);
    void SetPageInfo(std::unique_ptr<KpmJuce_PageInfo> info) { pageInfo = std::move(info); }
    // Retains the cache nodes and renders the picture unless the cache has
    // it already. owner: the engine the effect pictures come from, or null.
    void CreatePage(const juce::Image& back, const juce::Image& laster, const juce::Image& ring, ItemOwner* owner);

    void Draw(juce::Graphics& g);
    void DrawSurface(juce::Graphics& g, const juce::Image* image);
    void DrawSelectedOutline(juce::Graphics& g);
    void SetSelectedItem(KpmJuce_TypeIcon* icon);
    KpmJuce_TypeIcon* GetSelectedItem() const { return selected; }
    bool ContainsItems(int x, int y) const;
    const juce::String* SearchItemName(const juce::String& key) const;
    const juce::Image* GetImage() const;

    int GetPageIndex() const { return pageIndex; }
    int GetCategoryIndex() const { return categoryIndex; }
    bool IsThumbnail() const { return isThumbnail; }
    const std::vector<KpmJuce_TypeIcon*>& GetIcons() const { return iconList; }
    const KpmJuce_PageInfo* GetPageInfo() const { return pageInfo.get(); }
    juce::String GetCacheName() const { return KpmJuce_CatalogCache::pageNode(pageIndex); }

    void mouseUp(const juce::MouseEvent& e) override;

    // How often a page picture was rendered in this process.
    static int renderCount;
    // The page number under the page, "-<index + 1>-", in the current colour.
    static void DrawPageNumber(juce::Graphics& g, int pageIndex, const juce::Rectangle<int>& area);

private:
    void render(juce::Image& into, const juce::Image& back, const juce::Image& laster, const juce::Image& ring,
                ItemOwner* owner);
    void drawTitle(juce::Graphics& g) const;

    std::vector<std::unique_ptr<KpmJuce_TypeIcon>> icons;
    std::vector<KpmJuce_TypeIcon*> iconList;
    std::unique_ptr<KpmJuce_PageInfo> pageInfo;
    const int pageIndex, categoryIndex;
    const bool isThumbnail;
    const juce::Rectangle<int> area;
    KpmJuce_TypeIcon* selected = nullptr;
    bool retained = false;
};
