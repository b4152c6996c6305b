// Every text of the delivered catalog reads against what stands behind it.
// The pages are painted as the panel shows them, with the effects' pictures,
// once as delivered and once with every name, explanation and title left
// empty; where the two paintings differ stand the letters. The colour each
// text is printed in, seen through whatever the page draws over it, is
// measured against every pixel around its letters that is not a letter.
#include "KpmJuce_PageFactory.h"
#include "PanelTestSupport.h"
#include "SectionCatalog.h"
#include "graph/ItemOwner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>

using namespace paneltest;

namespace
{
juce::File resources()
{
    const char* staged = std::getenv("KPM_RESOURCES_DIR");
    return juce::File(staged != nullptr ? staged : KPM_TEST_RESOURCES_DIR);
}

// Relative luminance of an sRGB colour, as the contrast ratio is defined on.
double luminance(juce::Colour c)
{
    const auto linear = [](juce::uint8 v)
    {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.getRed()) + 0.7152 * linear(c.getGreen()) + 0.0722 * linear(c.getBlue());
}

double contrast(juce::Colour a, juce::Colour b)
{
    const double la = luminance(a), lb = luminance(b);
    return (juce::jmax(la, lb) + 0.05) / (juce::jmin(la, lb) + 0.05);
}

// The engine the effects' pictures come from: the staged bundles.
struct PictureEngine : TunerEngine, ItemOwner
{
    int getBlockSize() const override { return 256; }
    double getSampleRate() const override { return 48000.0; }
};

// What the panel shows of one page, and of it while each thumbnail is under
// the mouse.
struct PageShots
{
    int pageIndex = 0;
    bool thumbnail = false;
    juce::Image overlay; // what the page draws over its texts
    juce::Image normal;
    struct Hover
    {
        juce::String name;
        juce::Rectangle<int> highlight;
        juce::Image image;
    };
    std::vector<Hover> hovers;
};

juce::Image paint(SectionCatalog& panel)
{
    juce::Image image(juce::Image::ARGB, panel.getWidth(), panel.getHeight(), true);
    juce::Graphics g(image);
    panel.paintEntireComponent(g, false);
    return image;
}

juce::Image overlayOf(const KpmJuce_Page& page)
{
    juce::XmlElement element("page");
    element.setAttribute("category-index", page.GetCategoryIndex());
    if (page.IsThumbnail())
        return KpmJuce_ThumbnailPageFactory().GetBackLasterImg(&element);
    return KpmJuce_NomalPageFactory().GetBackLasterImg(&element);
}

std::vector<PageShots> paintCatalog(const juce::File& catalog)
{
    PictureEngine engine;
    std::vector<PageShots> shots;
    {
        SectionCatalog panel(&engine, catalog);
        panel.setSize(334, 406);
        for (int i = 0; i < panel.GetPageCount(); ++i)
        {
            panel.ChangePageDirect(i, false);
            auto* page = panel.GetCurrentPage();
            PageShots s;
            s.pageIndex = page->GetPageIndex();
            s.thumbnail = page->IsThumbnail();
            s.overlay = overlayOf(*page);
            s.normal = paint(panel);
            if (s.thumbnail)
                for (auto* icon : page->GetIcons())
                {
                    page->SetSelectedItem(icon);
                    s.hovers.push_back(
                        {icon->GetInfo(KpmJuce_TypeIcon::iconName)->text, icon->GetOutlineArea(), paint(panel)});
                }
            page->SetSelectedItem(nullptr);
            shots.push_back(std::move(s));
        }
    }
    return shots;
}

// The delivered catalog with every name, explanation and title emptied.
juce::File catalogWithoutTexts(const juce::File& delivered, const juce::File& into)
{
    auto root = juce::XmlDocument::parse(delivered);
    if (root == nullptr)
        return {};
    std::function<void(juce::XmlElement&)> blank = [&](juce::XmlElement& e)
    {
        if (e.hasTagName("name") || e.hasTagName("explanation"))
            e.deleteAllTextElements();
        for (auto* child : e.getChildIterator())
            blank(*child);
    };
    blank(*root);
    root->writeTo(into);
    return into;
}

struct Reading
{
    double ratio = 0.0;
    juce::Point<int> behind;
    juce::Colour letter, background;
};

// The text colour `letter` against the worst pixel around the letters:
// within two pixels of them, inside `clip`, not itself a letter.
Reading measure(const juce::Image& image, const std::vector<juce::Point<int>>& letters, juce::Colour letter,
                const std::function<bool(int, int)>& isLetter, juce::Rectangle<int> clip)
{
    juce::Rectangle<int> box(letters.front(), letters.front());
    for (const auto& p : letters)
        box = box.getUnion({p.x, p.y, 1, 1});
    box = box.expanded(2).getIntersection(clip).getIntersection(image.getBounds());
    Reading r{1e9, {}, letter, letter};
    for (int y = box.getY(); y < box.getBottom(); ++y)
        for (int x = box.getX(); x < box.getRight(); ++x)
            if (!isLetter(x, y))
            {
                const auto behind = image.getPixelAt(x, y);
                const double c = contrast(letter, behind);
                if (c < r.ratio)
                    r = {c, {x, y}, letter, behind};
            }
    return r;
}

// A text's colour as it stands on the page: seen through the overlay, when
// the page draws one over it, at the middle of its letters.
juce::Colour printed(juce::Colour colour, const juce::Image& overlay, const std::vector<juce::Point<int>>& letters)
{
    if (!overlay.isValid() || letters.empty())
        return colour;
    juce::Rectangle<int> box(letters.front(), letters.front());
    for (const auto& p : letters)
        box = box.getUnion({p.x, p.y, 1, 1});
    const auto at = box.getCentre();
    return colour.overlaidWith(overlay.getPixelAt(at.x, at.y));
}

// The pixels where a painting differs from the painting without texts.
std::vector<juce::Point<int>> lettersOf(const juce::Image& with, const juce::Image& without,
                                        juce::Rectangle<int> within)
{
    std::vector<juce::Point<int>> letters;
    const auto area = within.getIntersection(with.getBounds());
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (with.getPixelAt(x, y) != without.getPixelAt(x, y))
                letters.push_back({x, y});
    return letters;
}

// The letters grouped into texts: those nearer than four pixels to each
// other belong to one.
std::vector<std::vector<juce::Point<int>>> textsOf(const std::vector<juce::Point<int>>& letters)
{
    std::map<std::pair<int, int>, bool> seen;
    for (const auto& p : letters)
        seen[{p.x, p.y}] = false;
    std::vector<std::vector<juce::Point<int>>> texts;
    for (const auto& start : letters)
    {
        if (seen[{start.x, start.y}])
            continue;
        seen[{start.x, start.y}] = true;
        std::vector<juce::Point<int>> text;
        std::deque<juce::Point<int>> open{start};
        while (!open.empty())
        {
            const auto p = open.front();
            open.pop_front();
            text.push_back(p);
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx)
                {
                    const auto q = seen.find({p.x + dx, p.y + dy});
                    if (q == seen.end() || q->second)
                        continue;
                    q->second = true;
                    open.push_back({p.x + dx, p.y + dy});
                }
        }
        texts.push_back(std::move(text));
    }
    return texts;
}

// A text of `with`, printed in `letter`, against what stands around it.
Reading readText(const juce::Image& with, const juce::Image& without, const std::vector<juce::Point<int>>& text,
                 juce::Colour letter, juce::Rectangle<int> within)
{
    const auto differs = [&](int x, int y) { return with.getPixelAt(x, y) != without.getPixelAt(x, y); };
    return measure(with, text, letter, differs, within);
}

// The page number, printed in black, against what stands around it; its
// letters are where the page's own drawing of the number covers a pixel.
Reading readPageNumber(const PageShots& shot)
{
    const auto& page = shot.normal;
    juce::Image mask(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(mask);
        g.setColour(juce::Colours::black);
        KpmJuce_Page::DrawPageNumber(g, shot.pageIndex, {0, 0, 333, 424});
    }
    std::vector<juce::Point<int>> letters;
    for (int y = 0; y < mask.getHeight(); ++y)
        for (int x = 0; x < mask.getWidth(); ++x)
            if (mask.getPixelAt(x, y).getAlpha() > 0)
                letters.push_back({x, y});
    if (letters.empty())
        return {};
    return measure(
        page, letters, printed(juce::Colours::black, shot.overlay, letters),
        [&](int x, int y) { return mask.getPixelAt(x, y).getAlpha() > 0; }, page.getBounds());
}

class DeliveredCatalog : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const auto delivered = resources().getChildFile(KpmJuce_CatalogXml::STR_CATALOG_XMLFILE);
        bare = std::make_unique<juce::TemporaryFile>(".xml");
        shown = paintCatalog(delivered);
        blank = paintCatalog(catalogWithoutTexts(delivered, bare->getFile()));
    }
    static void TearDownTestSuite()
    {
        shown.clear();
        blank.clear();
        bare.reset();
    }
    void SetUp() override
    {
        ASSERT_EQ(shown.size(), 99u);
        ASSERT_EQ(blank.size(), shown.size());
    }

    static std::vector<PageShots> shown, blank;
    static std::unique_ptr<juce::TemporaryFile> bare;
};
std::vector<PageShots> DeliveredCatalog::shown, DeliveredCatalog::blank;
std::unique_ptr<juce::TemporaryFile> DeliveredCatalog::bare;

::testing::AssertionResult readable(const Reading& r)
{
    if (r.ratio >= 4.5)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "contrast " << r.ratio << ":1 between the letters ("
                                         << r.letter.toDisplayString(false) << ") and the pixel at " << r.behind.x
                                         << "," << r.behind.y << " (" << r.background.toDisplayString(false) << ")";
}

TEST_F(DeliveredCatalog, ThumbnailNamesReadWithAndWithoutTheMouseOverThem)
{
    int thumbnails = 0;
    for (size_t p = 0; p < shown.size(); ++p)
    {
        if (!shown[p].thumbnail)
            continue;
        SCOPED_TRACE("page " + std::to_string(shown[p].pageIndex));
        const auto& hovers = shown[p].hovers;
        ASSERT_EQ(hovers.size(), blank[p].hovers.size());
        for (size_t i = 0; i < hovers.size(); ++i)
        {
            SCOPED_TRACE(hovers[i].name.toStdString());
            ++thumbnails;
            // Within its highlight a thumbnail has no other text: every
            // letter found there is its name's. White in the page picture,
            // under the page's overlay; black over everything while the
            // mouse is over it.
            const auto highlight = hovers[i].highlight;
            const auto& page = shown[p].normal;
            const auto letters = lettersOf(page, blank[p].normal, highlight);
            ASSERT_FALSE(letters.empty()) << "no name drawn";
            EXPECT_TRUE(readable(readText(page, blank[p].normal, letters,
                                          printed(juce::Colours::white, shown[p].overlay, letters), highlight)))
                << "white";
            const auto& hover = hovers[i].image;
            const auto& hoverBlank = blank[p].hovers[i].image;
            const auto hoverLetters = lettersOf(hover, hoverBlank, highlight);
            ASSERT_FALSE(hoverLetters.empty()) << "no name drawn";
            EXPECT_TRUE(readable(readText(hover, hoverBlank, hoverLetters, juce::Colours::black, highlight)))
                << "black, the mouse over it";
        }
    }
    EXPECT_GT(thumbnails, 0);
}

// Names, explanations and titles of the normal pages are printed in black
// under the page's overlay; so is every page number.
TEST_F(DeliveredCatalog, NamesExplanationsTitlesAndPageNumbersReadOnEveryPage)
{
    for (size_t p = 0; p < shown.size(); ++p)
    {
        SCOPED_TRACE("page " + std::to_string(shown[p].pageIndex));
        EXPECT_TRUE(readable(readPageNumber(shown[p]))) << "page number";
        if (shown[p].thumbnail)
            continue;
        const auto& page = shown[p].normal;
        const auto texts = textsOf(lettersOf(page, blank[p].normal, page.getBounds()));
        EXPECT_FALSE(texts.empty()) << "not even the title";
        for (const auto& text : texts)
            EXPECT_TRUE(readable(readText(page, blank[p].normal, text,
                                          printed(juce::Colours::black, shown[p].overlay, text), page.getBounds())));
    }
}
} // namespace
