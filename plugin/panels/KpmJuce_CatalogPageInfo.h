#pragma once

#include "KpmJuce_CatalogXml.h"

#include <memory>
#include <vector>

// The title block of a catalog page: a title in a box and a line under it.
class KpmJuce_PageInfo
{
public:
    virtual ~KpmJuce_PageInfo() = default;

    // The block of a "header" element, or null unless it has both its
    // "name" and its "line" child.
    static std::unique_ptr<KpmJuce_PageInfo> ReadHeader(const juce::XmlElement* header);

    juce::String title;
    juce::String titleFamily;
    // Left and top, then the right and bottom edges, as the file gives them.
    juce::Rectangle<int> titleRect;
    int lineThickness = 0;
    // The line runs from (x + 2, y) to (width, height).
    juce::Rectangle<int> lineRect;
    int titleSize = 0;
};

// The title block of a thumbnail page with the layout of its grid.
class KpmJuce_PageInfoThumbnail : public KpmJuce_PageInfo
{
public:
    KpmJuce_PageInfoThumbnail() = default;
    KpmJuce_PageInfoThumbnail(const KpmJuce_PageInfo& title, const juce::XmlElement* page);

    int columns = 0;
    int marginLeft = 0;
    int marginRight = 0;
    int marginFrame = 0;
    int marginItem = 0;
    int marginTop = 0;
    int nameHeight = 0;
    int nameFontSize = 0;
    juce::String namePos;
    juce::String nameFontFamily;
    int firstPage = 0;
    int lastPage = 0;
};

// One text or picture of a catalog item: where, in which font, what.
struct KpmJuce_TypeIconInfo
{
    juce::Rectangle<int> rect;
    KpmJuce_FontAttribute font;
    juce::String text;
};

// What a catalog item describes: its name, its picture ("grp-target", whose
// text is the effect key) and its explanation, read from one "item".
struct KpmJuce_CatalogItem
{
    enum Field
    {
        name = 0,
        picture = 1,
        explanation = 2
    };
    KpmJuce_TypeIconInfo info[3];
    int effectIndex = 0;

    // f: the field to read; nothing when the item lacks that child.
    void Load(const juce::XmlElement* item, int f);
    static KpmJuce_CatalogItem Read(const juce::XmlElement* item, bool withExplanation);
    // Where the icon of a normal page sits: the picture moved up by 18, as
    // the item's coordinates are 18 pixels below where it is shown.
    juce::Rectangle<int> IconBounds() const { return info[picture].rect.translated(0, -18); }
};

// The "item" children of a page that it reads: at most its "num", in order.
std::vector<const juce::XmlElement*> KpmJuce_PageItems(const juce::XmlElement* page);

// The pages a thumbnail page shows: every page element after it whose
// "page-index" lies in the range, with its items.
struct KpmJuce_ThumbnailSource
{
    int page = 0;
    const juce::XmlElement* item = nullptr;
};
std::vector<KpmJuce_ThumbnailSource> KpmJuce_ThumbnailSources(const juce::XmlElement* thumbnailPage);

// The place of one thumbnail in its page's grid; picture and name are
// relative to the bounds.
struct KpmJuce_ThumbnailCell
{
    juce::Rectangle<int> picture;
    juce::Rectangle<int> name;
    juce::Rectangle<int> bounds;
};

// Lays the thumbnails out in columns within layoutWidth; pictureSizes are
// the sizes of their pictures. A picture with a side of 0 or less, or a
// column too narrow for any picture, gets an empty picture rectangle.
// Without columns every cell stays empty.
std::vector<KpmJuce_ThumbnailCell> KpmJuce_LayoutThumbnails(const KpmJuce_PageInfoThumbnail& layout, int layoutWidth,
                                                            const std::vector<juce::Point<int>>& pictureSizes);

// Whether a thumbnail name fits on one line of a rectangle that wide.
bool KpmJuce_ThumbnailNameOnOneLine(int characters, int fontSize, int width);

// A font of the file; a missing family is the default one.
inline juce::Font KpmJuce_Font(const juce::String& family, float height)
{
    return juce::Font(family.isEmpty() ? juce::Font::getDefaultSansSerifFontName() : family, height, juce::Font::plain);
}

// The drawn height of a font size of the file.
inline float KpmJuce_FontHeight(int size) { return static_cast<float>(size) * 1.6666666f; }
