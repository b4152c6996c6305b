/*
 * Checks how catalog XML becomes pages, items, headers and thumbnail sources, and how thumbnails
 * are laid out in a grid. The XML tests write a small document to a temporary file, open a reader
 * on it and step through its pages; the reader keeps a current page, so the order of FirstPage()
 * and NextPage() calls decides what later questions refer to. The layout tests need no file: they
 * pass grid settings and picture sizes directly and compare whole-pixel rectangles.
 */
#include "KpmJuce_CatalogPageInfo.h"
#include "KpmJuce_CatalogXml.h"

#include <gtest/gtest.h>

#include <climits>

namespace
{
// A catalog file in a temporary folder, deleted with the object.
struct CatalogFile
{
    explicit CatalogFile(const juce::String& pages)
    {
        // The caller supplies only the page elements; the two enclosing levels are added here, so
        // a test's string may hold several sibling pages or even loose text.
        file.getFile().replaceWithText("<catalog><pages>" + pages + "</pages></catalog>");
    }
    juce::TemporaryFile file{".xml"};
};

// Captures what the reader logs.
struct LogCapture : juce::Logger
{
    // JUCE keeps the current logger as a plain pointer and does not own it, so the destructor has
    // to clear it before this object goes away. Two captures must not overlap, as the end of
    // either leaves no logger set.
    LogCapture() { juce::Logger::setCurrentLogger(this); }
    ~LogCapture() override { juce::Logger::setCurrentLogger(nullptr); }
    void logMessage(const juce::String& m) override { lines.add(m); }
    juce::StringArray lines;
};

struct PageSeen
{
    bool thumbnail;
    int items;
};

// Goes through the pages in file order and records both facts before advancing, because
// IsCurrentPageThumbnail() answers for the page the reader stands on. The item count is what
// KpmJuce_PageItems delivers after applying "num", not the number of item elements in the XML.
std::vector<PageSeen> walk(KpmJuce_CatalogXml& reader)
{
    std::vector<PageSeen> seen;
    for (auto* page = reader.FirstPage(); page != nullptr; page = reader.NextPage())
        seen.push_back({reader.IsCurrentPageThumbnail(), (int)KpmJuce_PageItems(page).size()});
    return seen;
}

struct ReaderCase
{
    const char* name;
    const char* pages;
    std::vector<PageSeen> expected;
};

// Every element at the page level is a page, whatever its tag; "thumbnail"
// must be exactly "true"; "num" bounds the items read but does not invent
// missing ones.
TEST(CatalogXml, PagesAndTheirItems)
{
    const ReaderCase cases[] = {
        {"capital True is a normal page", R"(<page thumbnail="True" num="1"><item/></page>)", {{false, 1}}},
        {"yes is a normal page", R"(<page thumbnail="yes"/>)", {{false, 0}}},
        {"true is a thumbnail page", R"(<page thumbnail="true" num="3"/>)", {{true, 0}}},
        {"num 3 with two items", R"(<page num="3"><item/><item/></page>)", {{false, 2}}},
        {"num 1 with two items", R"(<page num="1"><item/><item/></page>)", {{false, 1}}},
        {"no num reads no item", R"(<page><item/></page>)", {{false, 0}}},
        {"any tag is a page, text ignored", R"(<a num="1"><item/></a>text<b/>)", {{false, 1}, {false, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CatalogFile f(c.pages);
        KpmJuce_CatalogXml reader(f.file.getFile());
        const auto seen = walk(reader);
        // Stops the case on a length mismatch, since the loop below indexes both lists with the
        // same i.
        ASSERT_EQ(seen.size(), c.expected.size());
        for (size_t i = 0; i < seen.size(); ++i)
        {
            EXPECT_EQ(seen[i].thumbnail, c.expected[i].thumbnail) << i;
            EXPECT_EQ(seen[i].items, c.expected[i].items) << i;
        }
    }
}

TEST(CatalogXml, NumbersAreLeadingIntegersHeldToTheRange)
{
    // Parsing skips leading blanks and stops at the first character that is not part of the
    // integer, so "3.9" gives 3 and text without leading digits gives 0. Values out of range are
    // clamped instead of wrapping: 2147483648 is one too large and becomes INT_MAX, while
    // -2147483648 is exactly INT_MIN.
    const struct
    {
        const char* text;
        int value;
    } cases[] = {{"12", 12},
                 {"12px", 12},
                 {" 7", 7},
                 {"-18", -18},
                 {"", 0},
                 {"abc", 0},
                 {"3.9", 3},
                 {"99999999999999999999", INT_MAX},
                 {"2147483648", INT_MAX},
                 {"-2147483648", INT_MIN},
                 {"-99999999999999999999", INT_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(KpmJuce_CatalogXml::ParseNumber(c.text), c.value) << c.text;

    // A missing element is accepted and gives defaults: an empty rectangle, and a font of size 14
    // with no family. The 14 belongs to the null element; ItemFields shows an element that is
    // present without a "fontsize" reading as 0.
    EXPECT_EQ(KpmJuce_CatalogXml::GetArea(nullptr), juce::Rectangle<int>());
    const auto font = KpmJuce_CatalogXml::GetFontAttribute(nullptr);
    EXPECT_EQ(font.size, 14);
    EXPECT_TRUE(font.family.isEmpty());
}

TEST(CatalogXml, MissingOrBrokenFileLogsAndGivesNoPages)
{
    for (const char* text : {"", "<catalog><pages><page></pages>"})
    {
        // TemporaryFile only picks a name, so with the empty text nothing is written and the
        // reader meets a file that does not exist. The other text leaves elements unclosed and
        // fails to parse.
        juce::TemporaryFile file(".xml");
        if (*text != 0)
            file.getFile().replaceWithText(text);
        // Installed before the reader is built, so that a message logged during construction is
        // caught as well.
        LogCapture log;
        KpmJuce_CatalogXml reader(file.getFile());
        EXPECT_EQ(reader.FirstPage(), nullptr);
        EXPECT_EQ(reader.NextPage(), nullptr);
        EXPECT_FALSE(reader.IsCurrentPageThumbnail());
        EXPECT_TRUE(log.lines.contains("Failed read Xml file.")) << text;
    }
}

TEST(CatalogXml, NextPageWithoutFirstStartsFromTheFirst)
{
    CatalogFile f(R"(<page page-index="0"/><page page-index="1"/><page page-index="2"/>)");
    KpmJuce_CatalogXml reader(f.file.getFile());
    // The first page counts as already passed: without a FirstPage() call the reader steps on from
    // it and returns the second page, index 1.
    auto* page = reader.NextPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(KpmJuce_CatalogXml::GetNumber(page, "page-index"), 1);
}

// An item's children are each optional; width and height of the name are
// its right and bottom edges, the picture's its size.
TEST(CatalogXml, ItemFields)
{
    CatalogFile f(R"(<page num="2">
        <item><name x="20" y="40" width="120" height="60" fontsize="9" fontfamily="Serif">Drive</name>
              <grp-target x="10" y="50" width="64" height="32">Drive_01</grp-target>
              <explanation x="5" y="90" width="200" height="40">Warm.</explanation>
              <effect-index>7</effect-index></item>
        <item><name>No picture</name></item></page>)");
    KpmJuce_CatalogXml reader(f.file.getFile());
    const auto items = KpmJuce_PageItems(reader.FirstPage());
    ASSERT_EQ(items.size(), 2u);

    const auto full = KpmJuce_CatalogItem::Read(items[0], true);
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::name].text, "Drive");
    // The four attributes are stored as they stand, so getRight() on this rectangle would give 140
    // although the name's right edge is at 120.
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::name].rect, juce::Rectangle<int>(20, 40, 120, 60));
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::name].font.size, 9);
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::name].font.family, "Serif");
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::picture].text, "Drive_01");
    // The icon sits 18 pixels above the picture's y: 50 - 18 = 32. The same shift explains the -18
    // expected below for an item without a picture.
    EXPECT_EQ(full.IconBounds(), juce::Rectangle<int>(10, 32, 64, 32));
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::explanation].text, "Warm.");
    EXPECT_EQ(full.info[KpmJuce_CatalogItem::explanation].font.size, 0);
    EXPECT_EQ(full.effectIndex, 7);

    // Without "grp-target": an icon of 0 x 0 at (0, -18) with an empty key.
    const auto bare = KpmJuce_CatalogItem::Read(items[1], true);
    EXPECT_EQ(bare.IconBounds(), juce::Rectangle<int>(0, -18, 0, 0));
    EXPECT_TRUE(bare.info[KpmJuce_CatalogItem::picture].text.isEmpty());
}

TEST(CatalogXml, HeaderNeedsNameAndLine)
{
    CatalogFile f(R"(<page><header><name x="10" y="20" width="200" height="50" fontsize="12"
                                    fontfamily="Serif">Drives</name>
                                <line x="10" y="55" width="290" height="55" fontsize="2"/></header></page>
                   <page><header><name>Only a name</name></header></page>)");
    KpmJuce_CatalogXml reader(f.file.getFile());
    auto* first = reader.FirstPage();
    // ReadHeader takes the header element, not the page. For the line, "fontsize" is read as its
    // thickness, here 2.
    const auto info = KpmJuce_PageInfo::ReadHeader(first->getChildByName("header"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->title, "Drives");
    EXPECT_EQ(info->titleFamily, "Serif");
    EXPECT_EQ(info->titleRect, juce::Rectangle<int>(10, 20, 200, 50));
    EXPECT_EQ(info->titleSize, 12);
    EXPECT_EQ(info->lineRect, juce::Rectangle<int>(10, 55, 290, 55));
    EXPECT_EQ(info->lineThickness, 2);
    // The second page's header has a name but no line and so yields no info at all, not a partly
    // filled one. A page without a header passes null on, which gives the same result.
    EXPECT_EQ(KpmJuce_PageInfo::ReadHeader(reader.NextPage()->getChildByName("header")), nullptr);
    EXPECT_EQ(KpmJuce_PageInfo::ReadHeader(nullptr), nullptr);
}

// A thumbnail page shows the items of the later pages in its range; pages
// before it never, whatever their index.
TEST(CatalogXml, ThumbnailSourcesComeOnlyFromLaterPages)
{
    // Each page tests one rule for the range 1 to 3. Index 1 is in range but stands before the
    // thumbnail page; "Extra" exceeds its page's "num" of 1; index 4 is out of range. Index 3
    // comes after index 4, so the search must not stop at the first page beyond the range.
    CatalogFile f(R"(<page page-index="1" num="1"><item><name>Before</name></item></page>
                   <page page-index="0" thumbnail="true" num="3">
                     <thumbnail first-page="1" last-page="3"/></page>
                   <page page-index="2" num="1"><item><name>Two</name></item><item><name>Extra</name></item></page>
                   <page page-index="4" num="1"><item><name>Outside</name></item></page>
                   <page page-index="3" num="2"><item><name>Three a</name></item><item><name>Three b</name></item></page>)");
    KpmJuce_CatalogXml reader(f.file.getFile());
    // Moves the reader onto the first page so that the next step lands on the thumbnail page,
    // which the check below depends on.
    reader.FirstPage();
    auto* thumbs = reader.NextPage();
    ASSERT_TRUE(reader.IsCurrentPageThumbnail());
    const auto sources = KpmJuce_ThumbnailSources(thumbs);
    ASSERT_EQ(sources.size(), 3u);
    const std::pair<int, const char*> expected[] = {{2, "Two"}, {3, "Three a"}, {3, "Three b"}};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(sources[i].page, expected[i].first);
        EXPECT_EQ(KpmJuce_CatalogXml::GetChildText(sources[i].item, "name"), expected[i].second);
    }
}

KpmJuce_PageInfoThumbnail gridOf(int columns, int left, int right, int item, int top = 30, int nameHeight = 20)
{
    KpmJuce_PageInfoThumbnail g;
    g.columns = columns;
    g.marginLeft = left;
    g.marginRight = right;
    g.marginItem = item;
    g.marginTop = top;
    g.nameHeight = nameHeight;
    return g;
}

// Margins 10/10 in 315 with 3 columns: W = 98.333, w0 = 98; A picture of
// 100 x 50 fills A = 90.333 wide: (4, 0, 90, 49); the first column starts
// at 10 + 8 / 2.
TEST(ThumbnailLayout, GridOfThreeColumns)
{
    // Four pictures in three columns force a second row. The wide picture is centred in its
    // column, (98 - 90) / 2 = 4, and its expected height of 49 is half the column's 98, not half
    // its own 90.
    const auto cells =
        KpmJuce_LayoutThumbnails(gridOf(3, 10, 10, 8), 315, {{100, 50}, {50, 100}, {100, 50}, {100, 50}});
    ASSERT_EQ(cells.size(), 4u);
    EXPECT_EQ(cells[0].picture, juce::Rectangle<int>(4, 0, 90, 49));
    // Tall: the height is A, the width A / (gh / gw).
    EXPECT_EQ(cells[1].picture, juce::Rectangle<int>(26, 0, 45, 90));
    // The row's name strip sits under its tallest picture.
    EXPECT_EQ(cells[0].name, juce::Rectangle<int>(0, 90, 98, 20));
    // The height is the row's tallest picture plus the name strip, 90 + 20 = 110, even though this
    // cell's own picture is only 49 high.
    EXPECT_EQ(cells[0].bounds, juce::Rectangle<int>(14, 30, 98, 110));
    EXPECT_EQ(cells[1].bounds.getX(), 14 + 98);
    EXPECT_EQ(cells[2].bounds.getX(), 14 + 196);
    // The second row: 30 + 8 / 2 + 90 + 20.
    EXPECT_EQ(cells[3].bounds, juce::Rectangle<int>(14, 144, 98, 69));
    // Alone in its row, this picture sets the strip's position itself: 49, and 49 + 20 = 69 for
    // the cell's height.
    EXPECT_EQ(cells[3].name.getY(), 49);
}

// A picture with a side of 0 and margins wider than the layout give an
// empty picture, never a division of 0 by 0 or a size below 0.
TEST(ThumbnailLayout, DegenerateSizesGiveEmptyPictures)
{
    // The margin cases drive the space for a picture below zero: 315 - 200 - 200 = -85 across the
    // layout, or 98.333 - 500 within a column. With the INT_MAX and INT_MIN grids, even adding two
    // margins exceeds the range of int.
    const struct
    {
        const char* name;
        KpmJuce_PageInfoThumbnail grid;
        juce::Point<int> picture;
    } cases[] = {
        {"0 x 0 picture", gridOf(3, 10, 10, 8), {0, 0}},
        {"0 wide picture", gridOf(3, 10, 10, 8), {0, 50}},
        {"0 high picture", gridOf(3, 10, 10, 8), {100, 0}},
        {"margins wider than the layout", gridOf(3, 200, 200, 8), {100, 50}},
        {"margin-item wider than a column", gridOf(3, 10, 10, 500), {100, 50}},
        {"huge margins", gridOf(1, INT_MAX, INT_MAX, INT_MAX, INT_MAX, INT_MAX), {100, 50}},
        {"huge negative margins", gridOf(2, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN), {100, 50}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Three equal pictures fill one row of three columns but spill into further rows with one
        // or two, so row offsets are computed from the extreme values too.
        const auto cells = KpmJuce_LayoutThumbnails(c.grid, 315, {c.picture, c.picture, c.picture});
        for (const auto& cell : cells)
        {
            EXPECT_GE(cell.picture.getWidth(), 0);
            EXPECT_GE(cell.picture.getHeight(), 0);
            // Only a picture without area must come out empty; for the margin cases it is enough
            // that no side is negative.
            if (c.picture.x <= 0 || c.picture.y <= 0)
            {
                EXPECT_TRUE(cell.picture.isEmpty());
            }
        }
    }
}

TEST(ThumbnailLayout, NoColumnsNoLayout)
{
    // The column count divides the layout's width, so 0 needs its own path, and -1 is treated
    // alike. Returning no cells or cells left at an empty rectangle at the origin both satisfy
    // this.
    for (int columns : {0, -1})
        for (const auto& cell : KpmJuce_LayoutThumbnails(gridOf(columns, 10, 10, 8), 315, {{100, 50}}))
            EXPECT_TRUE(cell.bounds.isEmpty() && cell.bounds.getPosition().isOrigin());
}

// Ten characters at size 12 take 0.95 x 120 = 114 pixels on one line.
TEST(ThumbnailLayout, NameOnOneLineFromItsWidth)
{
    // The limit is inclusive: a width of exactly 114 still fits, one pixel less does not.
    EXPECT_TRUE(KpmJuce_ThumbnailNameOnOneLine(10, 12, 114));
    EXPECT_FALSE(KpmJuce_ThumbnailNameOnOneLine(10, 12, 113));
    // Size 0 counts as 14: 0.95 x 140 = 133.
    EXPECT_TRUE(KpmJuce_ThumbnailNameOnOneLine(10, 0, 133));
    // Items read without a "fontsize" carry size 0, which is why 0 has to be measured as a real
    // size here; taken literally, any name would fit.
    EXPECT_FALSE(KpmJuce_ThumbnailNameOnOneLine(10, 0, 132));
}
} // namespace
