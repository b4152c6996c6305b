/*
 * Turns catalog page elements into title blocks, items and grid geometry. KpmJuce_ThumbnailSources
 * picks the pages in range and takes their items through KpmJuce_PageItems;
 * KpmJuce_LayoutThumbnails places pictures of given sizes using the margins that
 * KpmJuce_PageInfoThumbnail has read. The collected items are pointers into the XML tree, so the
 * tree must outlive them.
 */
#include "KpmJuce_CatalogPageInfo.h"

#include <algorithm>
#include <limits>

using X = KpmJuce_CatalogXml;

std::unique_ptr<KpmJuce_PageInfo> KpmJuce_PageInfo::ReadHeader(const juce::XmlElement* header)
{
    auto* name = header != nullptr ? header->getChildByName("name") : nullptr;
    auto* line = header != nullptr ? header->getChildByName("line") : nullptr;
    if (name == nullptr || line == nullptr)
        return nullptr;
    auto info = std::make_unique<KpmJuce_PageInfo>();
    info->title = name->getAllSubText();
    info->titleFamily = name->getStringAttribute("fontfamily");
    info->titleRect = X::GetArea(name);
    info->titleSize = X::GetNumber(name, "fontsize");
    info->lineRect = X::GetArea(line);
    info->lineThickness = X::GetNumber(line, "fontsize");
    return info;
}

// The column count comes from the page element itself, the rest from its "thumbnail" child;
// without that child the margins and the page range stay 0.
KpmJuce_PageInfoThumbnail::KpmJuce_PageInfoThumbnail(const KpmJuce_PageInfo& titleBlock, const juce::XmlElement* page)
    : KpmJuce_PageInfo(titleBlock)
{
    columns = X::GetNumber(page, "num");
    auto* grid = page != nullptr ? page->getChildByName("thumbnail") : nullptr;
    if (grid == nullptr)
        return;
    marginLeft = X::GetNumber(grid, "margin-left");
    marginRight = X::GetNumber(grid, "margin-right");
    marginFrame = X::GetNumber(grid, "margin-frame");
    marginItem = X::GetNumber(grid, "margin-item");
    marginTop = X::GetNumber(grid, "margin-top");
    nameHeight = X::GetNumber(grid, "name-height");
    nameFontSize = X::GetNumber(grid, "name-fontsize");
    namePos = grid->getStringAttribute("name-pos");
    nameFontFamily = grid->getStringAttribute("name-fontfamily");
    firstPage = X::GetNumber(grid, "first-page");
    lastPage = X::GetNumber(grid, "last-page");
}

// f indexes both the tag table and info, so the order of the tags must match the Field enum. A
// missing child leaves its entry as it was, and the picture entry gets no font.
void KpmJuce_CatalogItem::Load(const juce::XmlElement* item, int f)
{
    static const char* const tags[] = {"name", "grp-target", "explanation"};
    if (item == nullptr || f < 0 || f > 2)
        return;
    auto* child = item->getChildByName(tags[f]);
    if (child == nullptr)
        return;
    auto& target = info[f];
    target.rect = X::GetArea(child);
    target.text = child->getAllSubText();
    if (f != picture)
        target.font = X::GetFontAttribute(child);
}

KpmJuce_CatalogItem KpmJuce_CatalogItem::Read(const juce::XmlElement* item, bool withExplanation)
{
    KpmJuce_CatalogItem result;
    result.Load(item, name);
    result.Load(item, picture);
    // Without the explanation, effectIndex stays 0 whatever the item holds.
    if (withExplanation)
    {
        result.Load(item, explanation);
        result.effectIndex = X::ParseNumber(X::GetChildText(item, "effect-index"));
    }
    return result;
}

std::vector<const juce::XmlElement*> KpmJuce_PageItems(const juce::XmlElement* page)
{
    std::vector<const juce::XmlElement*> items;
    // An upper limit only: with a num of 3 and five items the first three are taken, with 0 or
    // less none.
    const int num = X::GetNumber(page, "num");
    if (page == nullptr)
        return items;
    for (auto* e = page->getChildByName("item"); e != nullptr && static_cast<int>(items.size()) < num;
         e = e->getNextElementWithTagName("item"))
        items.push_back(e);
    return items;
}

std::vector<KpmJuce_ThumbnailSource> KpmJuce_ThumbnailSources(const juce::XmlElement* thumbnailPage)
{
    std::vector<KpmJuce_ThumbnailSource> sources;
    auto* grid = thumbnailPage != nullptr ? thumbnailPage->getChildByName("thumbnail") : nullptr;
    if (grid == nullptr)
        return sources;
    const int first = X::GetNumber(grid, "first-page");
    const int last = X::GetNumber(grid, "last-page");
    // Only the pages after it: one standing before it is never shown,
    // whatever its index.
    for (auto* page = X::SkipText(thumbnailPage->getNextElement()); page != nullptr;
         page = X::SkipText(page->getNextElement()))
    {
        const int index = X::GetNumber(page, "page-index");
        // Both ends belong to the range: 2 to 4 takes pages 2, 3 and 4. The result keeps the order
        // of the file, not of the indices.
        if (index < first || index > last)
            continue;
        for (auto* item : KpmJuce_PageItems(page))
            sources.push_back({index, item});
    }
    return sources;
}

namespace
{
// Sums of numbers from the file, held to the 32-bit range.
int held(long long v)
{
    return static_cast<int>(std::clamp<long long>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Centres the picture across its column. For a 50 x 100 picture, a column of 100 and a marginItem
// of 10, available is 90 and h is 200, so the height is cut to 90, the width becomes 45 and x 27.
juce::Rectangle<int> pictureRect(juce::Point<int> size, float columnWidth, int w0, int marginItem)
{
    // The caps at 1.0e6 keep the later conversions to int defined, whatever the margins or
    // proportions.
    const double available = std::min(static_cast<double>(columnWidth) - marginItem, 1.0e6);
    // A picture without a size (an item without a picture) or a column too
    // narrow for one is left empty: no division by 0, no size below 1.
    if (size.x <= 0 || size.y <= 0 || available < 1.0)
        return {std::max(w0, 0) / 2, 0, 0, 0};
    const double gw = size.x, gh = size.y;
    const double h = columnWidth / (gw / gh);
    int width, height;
    if (h > available)
    {
        height = static_cast<int>(available);
        width = static_cast<int>(std::min(available / (gh / gw), 1.0e6));
    }
    else
    {
        width = static_cast<int>(available);
        height = static_cast<int>(std::min(h, 1.0e6));
    }
    return {(w0 - width) / 2, 0, width, height};
}
} // namespace

// Works in passes, because a name's place depends on the tallest picture of its row and a cell's
// bounds depend on its name. Cell i belongs to pictureSizes[i].
std::vector<KpmJuce_ThumbnailCell> KpmJuce_LayoutThumbnails(const KpmJuce_PageInfoThumbnail& layout, int layoutWidth,
                                                            const std::vector<juce::Point<int>>& pictureSizes)
{
    std::vector<KpmJuce_ThumbnailCell> cells(pictureSizes.size());
    const int columns = layout.columns;
    if (columns <= 0 || cells.empty())
        return cells;

    // In 64 bits: margins from the file may be anything.
    const float columnWidth = static_cast<float>(std::clamp(
        (static_cast<double>(layoutWidth) - layout.marginLeft - layout.marginRight) / columns, -1.0e6, 1.0e6));
    // A layoutWidth of 320 with side margins of 10 and 3 columns gives 100. Any fraction is
    // dropped here, so columns stand a whole number of pixels apart.
    const int w0 = static_cast<int>(columnWidth);

    for (size_t i = 0; i < cells.size(); ++i)
        cells[i].picture = pictureRect(pictureSizes[i], columnWidth, w0, layout.marginItem);

    for (size_t rowStart = 0; rowStart < cells.size(); rowStart += (size_t)columns)
    {
        const size_t rowEnd = std::min(cells.size(), rowStart + (size_t)columns);
        // The names of a row line up under its tallest picture, not each under its own.
        int tallest = 0;
        for (size_t i = rowStart; i < rowEnd; ++i)
            tallest = std::max(tallest, cells[i].picture.getHeight());
        for (size_t i = rowStart; i < rowEnd; ++i)
            cells[i].name = {0, tallest, std::max(cells[i].picture.getWidth(), w0), layout.nameHeight};
    }

    long long rowTop = layout.marginTop;
    int highest = 0; // over all rows so far, not per row
    for (size_t i = 0; i < cells.size(); ++i)
    {
        auto& cell = cells[i];
        const int column = static_cast<int>(i % (size_t)columns);
        const long long x = (long long)column * w0 + layout.marginLeft + layout.marginItem / 2;
        cell.bounds = {held(x), held(rowTop), std::max(cell.picture.getWidth(), cell.name.getWidth()),
                       held((long long)cell.name.getY() + cell.name.getHeight())};
        highest = std::max(highest, cell.picture.getHeight());
        // Moves down only after the last column. With a marginItem of 10 and a nameHeight of 20, a
        // row with a tallest picture of 90 adds 5 + 90 + 20 = 115, and a following row of 50 adds
        // 115 as well.
        if (column == columns - 1)
            rowTop = held(rowTop + layout.marginItem / 2 + highest + layout.nameHeight);
    }
    return cells;
}

// Estimates 0.95 of the font size per character instead of measuring the text; size 0 counts as
// 14. Eleven characters at 14 come to 146.3, cut to 146, so a width of 146 is enough and 145 is
// not.
bool KpmJuce_ThumbnailNameOnOneLine(int characters, int fontSize, int width)
{
    const int size = fontSize == 0 ? 14 : fontSize;
    return static_cast<long long>(0.95 * characters * size) <= width;
}
