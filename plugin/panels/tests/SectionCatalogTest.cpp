/*
 * Drives the catalog panel without an engine on a generated XML file of 99 pages. Wheel, swipe,
 * page button and thumbnail double-click all lead to one page animation, which the tests step by
 * hand until the panel drops it, while category tabs and ChangePageDirect change the page at once.
 * Events are passed straight to the handlers, so no window is needed. The tests outside the
 * fixture cover the icon categories and the panes that accept them, the widths of the animation
 * frames and a panel whose file is missing.
 */
#include "SectionCatalog.h"
#include "FlyWeight.h"
#include "KpmJuce_TypeIcon.h"
#include "PanelTestSupport.h"
#include "SectionAmp.h"
#include "SectionCabi.h"
#include "SectionFloor.h"

#include <gtest/gtest.h>

using namespace paneltest;

namespace
{
// A catalog of 99 pages as the tabs expect: page 0 a thumbnail page of
// pages 1..3, the others normal pages with one item "Fx<index>" each; page
// 1 also carries the amplifier "JCM800".
juce::String catalogText()
{
    juce::String pages;
    pages << R"(<page page-index="0" category-index="0" thumbnail="true" num="3">)"
          << R"(<header><name x="10" y="10" width="200" height="40" fontsize="12">Amps</name>)"
          << R"(<line x="10" y="44" width="290" height="44" fontsize="1"/></header>)"
          << R"(<thumbnail margin-left="10" margin-right="10" margin-item="8" margin-top="50" name-height="20")"
          << R"( first-page="1" last-page="3"/></page>)";
    for (int i = 1; i < 99; ++i)
    {
        // Pages 14 to 98 all carry category 5, yet the tab test expects tabs 1 and 8 to open pages
        // 14 and 90, so a tab's first page does not come from this attribute. Tests that turn
        // pages rely on the page number and not on the category.
        pages << "<page page-index=\"" << i << "\" category-index=\"" << (i < 14 ? 0 : 5) << "\" num=\"2\">"
              << "<item><name x=\"20\" y=\"60\" width=\"200\" height=\"80\">Effect " << i << "</name>"
              << "<grp-target x=\"20\" y=\"90\" width=\"100\" height=\"60\">Fx" << i << "</grp-target>"
              << "<explanation x=\"20\" y=\"160\" width=\"250\" height=\"60\">An effect.</explanation></item>";
        if (i == 1)
            pages << "<item><name>The JCM</name><grp-target x=\"20\" y=\"250\" width=\"100\" "
                     "height=\"60\">JCM800</grp-target></item>";
        pages << "</page>";
    }
    return "<catalog><pages>" + pages + "</pages></catalog>";
}

struct CatalogFixture : ::testing::Test
{
    // The file is written once for the whole suite and only read afterwards; each test builds its
    // own panel from it.
    static void SetUpTestSuite()
    {
        file = std::make_unique<juce::TemporaryFile>(".xml");
        file->getFile().replaceWithText(catalogText());
    }
    static void TearDownTestSuite() { file.reset(); }

    std::unique_ptr<SectionCatalog> make()
    {
        auto panel = std::make_unique<SectionCatalog>(nullptr, file->getFile());
        panel->setSize(334, 406);
        return panel;
    }
    // Runs the animation frame by frame to its end; the frames it took.
    static int finish(SectionCatalog& panel)
    {
        int frames = 0;
        // The limit of 100 frames makes an animation that never ends show up as a wrong count
        // instead of hanging the run.
        while (panel.GetAnimation() != nullptr && frames < 100)
        {
            panel.StepAnimation();
            ++frames;
        }
        return frames;
    }
    static void wheel(SectionCatalog& panel, float dy)
    {
        // Only the vertical movement is set. A positive value turns forward, a negative one back.
        juce::MouseWheelDetails w{};
        w.deltaY = dy;
        panel.mouseWheelMove(mouseAt(panel, {150.0f, 200.0f}), w);
    }

    static std::unique_ptr<juce::TemporaryFile> file;
};
std::unique_ptr<juce::TemporaryFile> CatalogFixture::file;

TEST_F(CatalogFixture, ReadsEveryPageAndShowsTheFirst)
{
    auto panel = make();
    EXPECT_EQ(panel->GetPageCount(), 99);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 0);
    EXPECT_TRUE(panel->GetPage(0)->IsThumbnail());
    EXPECT_EQ(panel->GetPage(0)->GetIcons().size(), 4u); // pages 1 (two items), 2 and 3
    EXPECT_FALSE(panel->GetPreviousButton()->isVisible());
    EXPECT_FALSE(panel->GetNextButton()->isVisible());
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
}

TEST_F(CatalogFixture, ModuleNamesIgnoreCaseOnNormalPagesOnly)
{
    auto panel = make();
    for (const char* key : {"JCM800", "jcm800"})
    {
        const auto* name = panel->GetModuleName(key);
        ASSERT_NE(name, nullptr) << key;
        EXPECT_EQ(*name, "The JCM");
    }
    // The key differs in case and sits on the last page, so the search has to cover all pages.
    EXPECT_EQ(*panel->GetModuleName("fx98"), "Effect 98");
    EXPECT_EQ(panel->GetModuleName("Nothing"), nullptr);
    EXPECT_EQ(panel->GetModuleName(""), nullptr);
}

TEST_F(CatalogFixture, ThreeWheelStepsTurnThreePagesInOneAnimation)
{
    auto panel = make();
    // The direct change sets the starting page without an animation, so the one checked below
    // comes from the wheel alone.
    panel->ChangePageDirect(4, true);
    wheel(*panel, 1.0f);
    auto* animation = panel->GetAnimation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateAnimeNext);
    EXPECT_FALSE(panel->GetNextButton()->isVisible());
    panel->StepAnimation();
    wheel(*panel, 1.0f);
    panel->StepAnimation();
    wheel(*panel, 1.0f);
    // A backward step while turning forward changes nothing.
    wheel(*panel, -1.0f);
    EXPECT_EQ(panel->GetAnimation(), animation);
    // The three forward steps are queued in the same animation; the backward one neither adds to
    // the queue nor takes from it.
    EXPECT_EQ(animation->getQueued(), 3);
    const int frames = finish(*panel);
    // Two frames were already stepped between the wheel turns, so three pages take 12 frames in
    // all and not three times ten. The turn ends on page 4 + 3 = 7.
    EXPECT_EQ(frames, 10);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 7);
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
    EXPECT_TRUE(panel->GetNextButton()->isVisible());
    EXPECT_TRUE(panel->GetPreviousButton()->isVisible());
}

TEST_F(CatalogFixture, BackwardTurnsAndPageButtons)
{
    auto panel = make();
    panel->ChangePageDirect(2, true);
    panel->buttonClicked(panel->GetPreviousButton());
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateAnimePrev);
    EXPECT_EQ(finish(*panel), 10);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 1);
    panel->buttonClicked(panel->GetPreviousButton());
    finish(*panel);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 0);
    EXPECT_FALSE(panel->GetPreviousButton()->isVisible());
    // Page 0: no turn back.
    wheel(*panel, -1.0f);
    EXPECT_EQ(panel->GetAnimation(), nullptr);

    // Page 98 is the last, so only the way back is offered and a forward wheel step starts
    // nothing.
    panel->ChangePageDirect(98, true);
    EXPECT_FALSE(panel->GetNextButton()->isVisible());
    EXPECT_TRUE(panel->GetPreviousButton()->isVisible());
    wheel(*panel, 1.0f);
    EXPECT_EQ(panel->GetAnimation(), nullptr);
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
    // Requests outside the pages change nothing.
    EXPECT_FALSE(panel->ChangePage(99));
    EXPECT_FALSE(panel->ChangePage(-1));
}

TEST_F(CatalogFixture, SwipeOfTenPixelsTurns)
{
    auto panel = make();
    panel->ChangePageDirect(5, true);
    const juce::Point<float> start{150.0f, 200.0f};
    panel->mouseDown(mouseAt(*panel, start));
    EXPECT_EQ(panel->GetState(), SectionCatalog::statePageDrag);
    // The distance is measured from the press point: 9 pixels to the left are not enough, 10 start
    // a forward turn.
    panel->mouseDrag(mouseAt(*panel, start.translated(-9.0f, 0.0f), start));
    EXPECT_EQ(panel->GetAnimation(), nullptr);
    panel->mouseDrag(mouseAt(*panel, start.translated(-10.0f, 0.0f), start));
    ASSERT_NE(panel->GetAnimation(), nullptr);
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateAnimeNext);
    // A swipe back while turning forward is ignored.
    panel->mouseDrag(mouseAt(*panel, start.translated(10.0f, 0.0f), start));
    // The drag is now 10 pixels to the right of the press point, which would turn back if no turn
    // were running; the queue stays at one.
    EXPECT_EQ(panel->GetAnimation()->getQueued(), 1);
    finish(*panel);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 6);

    panel->mouseDown(mouseAt(*panel, start));
    panel->mouseDrag(mouseAt(*panel, start.translated(10.0f, 0.0f), start));
    finish(*panel);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 5);
    // The button is released only after the turn has ended, and that must still leave the panel in
    // its normal state.
    panel->mouseUp(mouseAt(*panel, start));
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
}

TEST_F(CatalogFixture, CategoryTabsChooseTheirFirstPageButNotWhileTurning)
{
    auto panel = make();
    const auto tabCentre = [&](int i) { return panel->GetTab(i)->rect.getCentre().toFloat(); };
    panel->mouseDown(mouseAt(*panel, tabCentre(1)));
    EXPECT_EQ(panel->GetCurrentPageIndex(), 14);
    // A tab press jumps straight to its page, and it must not be taken for the start of a page
    // drag.
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
    EXPECT_TRUE(panel->GetNextButton()->isVisible());
    panel->mouseUp(mouseAt(*panel, tabCentre(1)));

    wheel(*panel, 1.0f);
    panel->mouseDown(mouseAt(*panel, tabCentre(8)));
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateAnimeNext);
    finish(*panel);
    // The wheel turn from page 14 ends on 15, so the press on tab 8 was dropped and not kept for
    // later. The same press works once the panel is at rest.
    EXPECT_EQ(panel->GetCurrentPageIndex(), 15);
    panel->mouseDown(mouseAt(*panel, tabCentre(8)));
    EXPECT_EQ(panel->GetCurrentPageIndex(), 90);
}

TEST_F(CatalogFixture, ThumbnailDoubleClickOpensItsPage)
{
    auto panel = make();
    auto* page = panel->GetPage(0);
    // Page 1 has two items and so fills icons 0 and 1; index 2 is the icon of page 2.
    auto* thumb = page->GetIcons()[2];
    EXPECT_EQ(thumb->GetKey(), "Fx2");
    panel->ExecDblclk(thumb, mouseAt(*thumb, {1.0f, 1.0f}));
    finish(*panel);
    EXPECT_EQ(panel->GetCurrentPageIndex(), 2);
    // A normal icon's double-click opens nothing.
    panel->ExecDblclk(panel->GetCurrentPage()->GetIcons()[0], mouseAt(*panel, {1.0f, 1.0f}));
    EXPECT_EQ(panel->GetAnimation(), nullptr);
}

// While the stored patch is shown: sepia, no double-click, no drag; pages
// still turn.
TEST_F(CatalogFixture, StoredPatchMode)
{
    auto panel = make();
    panel->setCurOrg(curOrgOriginal);
    EXPECT_FALSE(panel->CanItemDrag());
    // This thumbnail would open page 1 in the normal mode, so the missing animation is due to the
    // stored patch being shown.
    panel->ExecDblclk(panel->GetPage(0)->GetIcons()[0], mouseAt(*panel, {1.0f, 1.0f}));
    EXPECT_EQ(panel->GetAnimation(), nullptr);
    wheel(*panel, 1.0f);
    EXPECT_NE(panel->GetAnimation(), nullptr);
    finish(*panel);
    // The panel is painted into an image that starts out transparent, so the alpha check below
    // proves that something was drawn at that point.
    juce::Image image(juce::Image::ARGB, 334, 406, true);
    juce::Graphics g(image);
    panel->paintEntireComponent(g, false);
    const auto pixel = image.getPixelAt(100, 100);
    EXPECT_GT(pixel.getAlpha(), 0);
    // Sepia: red over green over blue.
    EXPECT_GE(pixel.getRed(), pixel.getGreen());
    EXPECT_GE(pixel.getGreen(), pixel.getBlue());

    panel->setCurOrg(curOrgCurrent);
    EXPECT_TRUE(panel->CanItemDrag());
    panel->ExecStartDrag();
    // A drag in progress blocks a second one until ExecEndDrag brings the panel back to its normal
    // state.
    EXPECT_FALSE(panel->CanItemDrag());
    panel->ExecEndDrag(mouseAt(*panel, {1.0f, 1.0f}));
    EXPECT_EQ(panel->GetState(), SectionCatalog::stateNormal);
}

// The pictures are rendered once for every panel alive; after the last
// panel is gone the next renders them again.
TEST_F(CatalogFixture, PagesRenderOncePerProcessWhileAPanelLives)
{
    // The counter runs for the whole process and earlier tests have raised it, so only differences
    // from this value mean anything.
    const int before = KpmJuce_Page::renderCount;
    auto first = make();
    EXPECT_EQ(KpmJuce_Page::renderCount - before, 99);
    auto second = make();
    EXPECT_EQ(KpmJuce_Page::renderCount - before, 99);
    ASSERT_NE(second->GetPage(5)->GetImage(), nullptr);
    first.reset();
    // The pictures belong to all living panels together, so destroying the panel that rendered
    // them must not take them from the second.
    EXPECT_NE(second->GetPage(5)->GetImage(), nullptr);
    second.reset();
    auto third = make();
    // No panel was left before the third was made, so the 99 pages are rendered again: 2 * 99 =
    // 198 since the start of the test.
    EXPECT_EQ(KpmJuce_Page::renderCount - before, 2 * 99);
}

TEST(CatalogIcons, CategoryOutsideZeroToTenIsNinetyNine)
{
    // Each pair is the value set and the value read back: 10 is the last one kept, while 11 and -1
    // both become 99.
    const std::pair<int, int> cases[] = {{0, 0}, {10, 10}, {4, 4}, {11, 99}, {12, 99}, {-1, 99}};
    for (const auto& [set, answer] : cases)
    {
        KpmJuce_TypeIcon_Normal icon(0, nullptr);
        icon.SetCategory(set);
        EXPECT_EQ(icon.GetCategory(), answer) << set;
    }
}

// The panes below the panels know a catalog icon only as the editor's
// catalog drag source: the panel's own icon must reach each pane by its
// category.
TEST(CatalogIcons, ThePanesTakeThePanelsIconsByCategory)
{
    struct Case
    {
        int category;
        bool amp, cabinet, floor;
    };
    // Categories 0 and 1 go to the amp pane, 2 and 3 to the cabinet pane, and 4 and 10 to the
    // floor pane. The values 11 and -1 are stored as 99, which no pane takes.
    const Case cases[] = {{0, true, false, false},   {1, true, false, false},  {2, false, true, false},
                          {3, false, true, false},   {4, false, false, true},  {10, false, false, true},
                          {11, false, false, false}, {-1, false, false, false}};
    TunerEngine engine;
    SectionAmp amp(&engine, false);
    SectionCabi cabinet(&engine);
    SectionFloor floor(&engine, false);
    for (const auto& c : cases)
    {
        KpmJuce_TypeIcon_Normal icon(0, nullptr);
        icon.SetCategory(c.category);
        const juce::DragAndDropTarget::SourceDetails drop(KPMDnD::fromCatalog, &icon, {});
        EXPECT_EQ(amp.isInterestedInDragSource(drop), c.amp) << c.category;
        EXPECT_EQ(cabinet.isInterestedInDragSource(drop), c.cabinet) << c.category;
        EXPECT_EQ(floor.isInterestedInDragSource(drop), c.floor) << c.category;
    }
}

TEST(CatalogAnimationSteps, TenFrameWidths)
{
    // The widths are tenths of 285 pixels, rounded down. Going forward, frame i leaves 285 * (9 -
    // i) / 10, so frame 0 gives 256.5 and thus 256; going back it shows 285 * (i + 1) / 10, from
    // 28 up to the full 285.
    const int forward[] = {256, 228, 199, 171, 142, 114, 85, 57, 28, 0};
    const int backward[] = {28, 57, 85, 114, 142, 171, 199, 228, 256, 285};
    for (int i = 0; i < 10; ++i)
    {
        EXPECT_EQ(KpmJuce_CatalogAnimation::StageWidth(1, i), forward[i]) << i;
        EXPECT_EQ(KpmJuce_CatalogAnimation::StageWidth(0, i), backward[i]) << i;
    }
}

TEST(CatalogWithoutFile, NoPagesNothingShown)
{
    // TemporaryFile picks a path but creates nothing there, so the panel is given a file that does
    // not exist.
    juce::TemporaryFile missing(".xml");
    SectionCatalog panel(nullptr, missing.getFile());
    EXPECT_EQ(panel.GetPageCount(), 0);
    EXPECT_EQ(panel.GetModuleName("JCM800"), nullptr);
    panel.SetPageAnimation(1, 1);
    EXPECT_EQ(panel.GetAnimation(), nullptr);
    // Even an explicit request to show the page buttons must leave them hidden when there is no
    // page to turn to.
    panel.SetVisiblePageButton(true);
    EXPECT_FALSE(panel.GetNextButton()->isVisible());
}
} // namespace
