/*
 * Reads one page element of the catalog and supplies the parts a page is assembled from: the bare
 * page, its title information, its icons and its pictures. CreatePage comes first, because it
 * takes in the element's header, which CreatePageinfo then copies from the shared m_infoOrg. For
 * thumbnails CreatePageinfo must also run before CreateIcons, since it prepares the layout in
 * current that the icons are placed by. Normal icons take their places straight from the file,
 * while thumbnail places are computed.
 */
#include "KpmJuce_PageFactory.h"

#include "KpmEmbeddedArt.h"
#include "graph/TypeLib.h"

// One block for both kinds of factory: a page without a header of its own takes over the block
// read last.
std::unique_ptr<KpmJuce_PageInfo> KpmJuce_PageFactory::m_infoOrg;

namespace
{
using X = KpmJuce_CatalogXml;

// Pastes the name twice, so ring_png also yields ring_pngSize. The JUCE image cache can hand out
// the same decoded picture for repeated requests.
#define KPM_PICTURE(group, name) juce::ImageCache::getFromMemory(group::name, group::name##Size)

// Picks a category's background, or with overlay set the picture laid over the finished page. An
// unknown category gives an invalid image, which the page's render skips.
juce::Image categoryPicture(int category, bool overlay)
{
    switch (category)
    {
    case 0:
        return overlay ? KPM_PICTURE(ResCatalog, caguih_png) : KPM_PICTURE(ResCatalog, cagui_png);
    case 1:
        return overlay ? KPM_PICTURE(ResCatalog, cabash_png) : KPM_PICTURE(ResCatalog, cabas_png);
    case 2:
        return overlay ? KPM_PICTURE(ResCatalog, cacabh_png) : KPM_PICTURE(ResCatalog, cacab_png);
    case 3:
        return overlay ? KPM_PICTURE(ResCatalog, camich_png) : KPM_PICTURE(ResCatalog, camic_png);
    case 4:
        return overlay ? KPM_PICTURE(ResCatalog, cacmph_png) : KPM_PICTURE(ResCatalog, cacmp_png);
    case 5:
        return overlay ? KPM_PICTURE(ResCatalog, cadish_png) : KPM_PICTURE(ResCatalog, cadis_png);
    case 6:
        return overlay ? KPM_PICTURE(ResCatalog, camodh_png) : KPM_PICTURE(ResCatalog, camod_png);
    case 7:
        return overlay ? KPM_PICTURE(ResCatalog, cadlyh_png) : KPM_PICTURE(ResCatalog, cadly_png);
    case 8:
        return overlay ? KPM_PICTURE(ResCatalog, catooh_png) : KPM_PICTURE(ResCatalog, catoo_png);
    default:
        return {};
    }
}
} // namespace

// The block is static, so the end of any factory clears it for the others as well; keep the
// factories until the last page is built. Pages hold their own copies and are not affected.
KpmJuce_PageFactory::~KpmJuce_PageFactory() { m_infoOrg.reset(); }

const juce::Image& KpmJuce_PageFactory::GetRingImg()
{
    if (!ring.isValid())
        ring = KPM_PICTURE(ResCatalog, ring_png);
    return ring;
}

void KpmJuce_PageFactory::SetPageInfo(const juce::XmlElement* header)
{
    // An incomplete header switches the title block off from its page on.
    m_infoOrg = KpmJuce_PageInfo::ReadHeader(header);
}

std::unique_ptr<KpmJuce_Page> KpmJuce_PageFactory::CreatePage(const juce::XmlElement* element,
                                                              const juce::Rectangle<int>& area)
{
    if (element == nullptr)
        return nullptr;
    auto page = std::make_unique<KpmJuce_Page>(X::GetNumber(element, "page-index"),
                                               X::GetNumber(element, "category-index"), area, isThumbnailFactory());
    // Without a header the remembered block stays as it is and serves this page too.
    if (auto* header = element->getChildByName("header"))
        SetPageInfo(header);
    return page;
}

//==============================================================================
std::vector<std::unique_ptr<KpmJuce_TypeIcon>> KpmJuce_NomalPageFactory::CreateIcons(const juce::XmlElement* element,
                                                                                     SectionCatalogClkListner* listener)
{
    std::vector<std::unique_ptr<KpmJuce_TypeIcon>> icons;
    const int category = X::GetNumber(element, "category-index");
    int k = 0;
    for (auto* item : KpmJuce_PageItems(element))
    {
        // Icon numbers start again at 0 on each normal page.
        auto icon = std::make_unique<KpmJuce_TypeIcon_Normal>(k++, listener);
        for (int f = 0; f < 3; ++f)
            icon->LoadPageInfo(item, f);
        icon->effectIndex = X::ParseNumber(X::GetChildText(item, "effect-index"));
        icon->SetCategory(category);
        // The icon sits 18 pixels above the rectangle from the file: y = 100 there puts it at y =
        // 82. The stored rectangle itself is not changed.
        const auto bounds = icon->GetInfo(KpmJuce_TypeIcon::iconGrp)->rect.translated(0, -18);
        // A negative size from the file makes no icon area.
        icon->setBounds(bounds.getX(), bounds.getY(), std::max(0, bounds.getWidth()), std::max(0, bounds.getHeight()));
        // The page's mouseUp returns a dragged icon to these bounds, so they are saved only after
        // setBounds.
        icon->SetSavedBounds(icon->getBounds());
        icons.push_back(std::move(icon));
    }
    return icons;
}

std::unique_ptr<KpmJuce_PageInfo> KpmJuce_NomalPageFactory::CreatePageinfo(const juce::XmlElement*)
{
    // Each page gets a copy, because the next header replaces the shared block. With null the page
    // draws no title and no line.
    return m_infoOrg != nullptr ? std::make_unique<KpmJuce_PageInfo>(*m_infoOrg) : nullptr;
}

juce::Image KpmJuce_NomalPageFactory::GetBackImg(const juce::XmlElement*)
{
    return KPM_PICTURE(ResCatalog, cawhite_png);
}

juce::Image KpmJuce_NomalPageFactory::GetBackLasterImg(const juce::XmlElement*)
{
    return KPM_PICTURE(ResCatalog, lasterwh_png);
}

//==============================================================================
std::unique_ptr<KpmJuce_PageInfo> KpmJuce_ThumbnailPageFactory::CreatePageinfo(const juce::XmlElement* element)
{
    // Without a remembered title block the layout of the previous thumbnail
    // page stays.
    if (m_infoOrg == nullptr)
        return nullptr;
    // The factory keeps this layout for the CreateIcons call that follows; the page receives a
    // separate copy.
    current = std::make_unique<KpmJuce_PageInfoThumbnail>(*m_infoOrg, element);
    return std::make_unique<KpmJuce_PageInfoThumbnail>(*current);
}

// Works in two passes: the first makes the icons and collects their picture sizes, the second
// places them, as the layout takes the sizes of the whole page at once.
std::vector<std::unique_ptr<KpmJuce_TypeIcon>>
KpmJuce_ThumbnailPageFactory::CreateIcons(const juce::XmlElement* element, SectionCatalogClkListner* listener)
{
    std::vector<std::unique_ptr<KpmJuce_TypeIcon>> icons;
    const int category = X::GetNumber(element, "category-index");
    // These plain pointers stay valid when the owners move into icons, since moving a unique_ptr
    // leaves the object where it is.
    std::vector<KpmJuce_TypeIcon_Thumbnail*> thumbs;
    std::vector<juce::Point<int>> sizes;
    for (const auto& source : KpmJuce_ThumbnailSources(element))
    {
        // The counter belongs to the class and is not reset here: if it stands at 5, three icons
        // get 5, 6 and 7.
        auto icon = std::make_unique<KpmJuce_TypeIcon_Thumbnail>(KpmJuce_TypeIcon_Thumbnail::m_nCount++, listener);
        icon->targetPage = source.page;
        icon->LoadPageInfo(source.item, KpmJuce_TypeIcon::iconName);
        icon->LoadPageInfo(source.item, KpmJuce_TypeIcon::iconGrp);
        icon->SetCategory(category);
        if (current != nullptr)
            icon->nameFont = {current->nameFontSize, current->nameFontFamily};
        // One size is added per icon, even if it is (0, 0), so that sizes and thumbs keep the same
        // index.
        sizes.push_back(pictureSize != nullptr ? pictureSize(icon->GetKey()) : juce::Point<int>());
        thumbs.push_back(icon.get());
        icons.push_back(std::move(icon));
    }
    // Without a layout the icons go back unplaced, with the empty bounds of a new component.
    if (current == nullptr)
        return icons;
    // Cell i belongs to thumbs[i], so the layout must not return more cells than it was given
    // sizes.
    const auto cells = KpmJuce_LayoutThumbnails(*current, layoutWidth, sizes);
    for (size_t i = 0; i < cells.size(); ++i)
    {
        auto* t = thumbs[i];
        t->pictureRect = cells[i].picture;
        t->nameRect = cells[i].name;
        const auto& b = cells[i].bounds;
        t->setBounds(b.getX(), b.getY(), std::max(0, b.getWidth()), std::max(0, b.getHeight()));
        t->SetSavedBounds(t->getBounds());
        // The picture rectangle in the icon's information follows the computed place, replacing
        // what was loaded from the file.
        t->GetInfo(KpmJuce_TypeIcon::iconGrp)->rect = t->getBounds();
    }
    return icons;
}

juce::Image KpmJuce_ThumbnailPageFactory::GetBackImg(const juce::XmlElement* element)
{
    return categoryPicture(X::GetNumber(element, "category-index"), false);
}

juce::Image KpmJuce_ThumbnailPageFactory::GetBackLasterImg(const juce::XmlElement* element)
{
    return categoryPicture(X::GetNumber(element, "category-index"), true);
}
