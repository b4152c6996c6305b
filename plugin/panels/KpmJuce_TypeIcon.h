#pragma once

// One effect on a catalog page: a transparent component over the page's
// picture that highlights under the mouse, opens a page on a double-click
// (thumbnails) and is the drag source of "KPM_DND_FROM_CATALOG", whose
// description holds the effect's type key.
#include "KPMDragAndDrop.h"
#include "KpmJuce_CatalogListeners.h"
#include "KpmJuce_CatalogPageInfo.h"

#include <memory>

class ItemOwner;
class TypeLib;

class KpmJuce_TypeIcon : public Kpm_CatalogDragSource
{
public:
    enum ICON_FILED
    {
        iconName = 0,
        iconGrp = 1,
        iconExplane = 2
    };

    KpmJuce_TypeIcon(int index, SectionCatalogClkListner* listener);
    ~KpmJuce_TypeIcon() override;

    // Drawing into the page's picture; rect is the page area.
    virtual void DrawName(juce::Graphics& g, const juce::Rectangle<int>& rect) = 0;
    virtual void DrawGrp(juce::Graphics& g, const juce::Rectangle<int>& rect, ItemOwner* owner) = 0;
    virtual void DrawExplane(juce::Graphics& g, const juce::Rectangle<int>& rect) = 0;
    virtual void DrawOutline(juce::Graphics& g) = 0;
    virtual juce::Rectangle<int> GetOutlineArea() = 0;
    KpmJuce_TypeIconInfo* GetInfo(int f);
    virtual void LoadDraggedImage() = 0;
    virtual void UnloadDraggedImage() = 0;

    void LoadPageInfo(const juce::XmlElement* item, int f);
    int GetGrpX() const { return info[iconGrp].rect.getX(); }
    int GetGrpY() const { return info[iconGrp].rect.getY(); }
    int GetGrpWidth() const { return info[iconGrp].rect.getWidth(); }
    int GetGrpHeight() const { return info[iconGrp].rect.getHeight(); }
    const juce::String& GetKey() const { return info[iconGrp].text; }
    const juce::String& GetName() const { return info[iconName].text; }
    int GetIndex() const { return index; }
    const juce::Rectangle<int>& GetSavedBounds() const { return savedBounds; }
    void SetSavedBounds(const juce::Rectangle<int>& r) { savedBounds = r; }
    bool IsDragging() const { return dragging; }

    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    static constexpr const char* dragDescription = "KPM_DND_FROM_CATALOG";

protected:
    void ForceUpdateMouseCursor(int type);

    bool cursorInside = false;
    KpmJuce_TypeIconInfo info[3];
    int index;
    juce::Rectangle<int> savedBounds;
    bool dragging = false;
    juce::Image dragImage;
    SectionCatalogClkListner* const listener;
};

class KpmJuce_TypeIcon_Normal : public KpmJuce_TypeIcon
{
public:
    // Out of line: an inline constructor would destroy the drag item, an
    // incomplete type here, when it throws.
    KpmJuce_TypeIcon_Normal(int index, SectionCatalogClkListner* listener);
    ~KpmJuce_TypeIcon_Normal() override;

    void DrawName(juce::Graphics& g, const juce::Rectangle<int>& rect) override;
    void DrawGrp(juce::Graphics& g, const juce::Rectangle<int>& rect, ItemOwner* owner) override;
    void DrawExplane(juce::Graphics& g, const juce::Rectangle<int>& rect) override;
    void DrawOutline(juce::Graphics& g) override;
    juce::Rectangle<int> GetOutlineArea() override;
    void LoadDraggedImage() override;
    void UnloadDraggedImage() override;

    int effectIndex = 0;

private:
    // Alive while its thumbnail is the drag picture.
    std::unique_ptr<TypeLib> dragLib;
};

class KpmJuce_TypeIcon_Thumbnail : public KpmJuce_TypeIcon
{
public:
    using KpmJuce_TypeIcon::KpmJuce_TypeIcon;

    void DrawName(juce::Graphics&, const juce::Rectangle<int>&) override {}
    void DrawGrp(juce::Graphics& g, const juce::Rectangle<int>& rect, ItemOwner* owner) override;
    void DrawExplane(juce::Graphics&, const juce::Rectangle<int>&) override {}
    void DrawOutline(juce::Graphics& g) override;
    juce::Rectangle<int> GetOutlineArea() override;
    void LoadDraggedImage() override;
    void UnloadDraggedImage() override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;

    // The cached picture of the thumbnail, made on first need; null for a
    // thumbnail without a picture, for which nothing is cached.
    const juce::Image* GetPicture(ItemOwner* owner);
    static juce::String CacheName(int serial);

    int targetPage = 0;
    juce::Rectangle<int> pictureRect; // relative to the icon
    juce::Rectangle<int> nameRect;    // relative to the icon
    KpmJuce_FontAttribute nameFont;

    // The process-wide serial number of the thumbnails.
    static int m_nCount;

private:
    void drawThumbName(juce::Graphics& g, juce::Rectangle<int> r, juce::Colour colour) const;
    ItemOwner* pictureOwner = nullptr;
};

// The node of the image cache under which every catalog picture lives.
namespace KpmJuce_CatalogCache
{
inline constexpr const char* root = "Catalog";
inline constexpr const char* thumbnails = "Catalog/Page/Thumbnail";
juce::String pageNode(int pageIndex);
} // namespace KpmJuce_CatalogCache
