// The floor on the real engine with real bundles: effects dropped from the
// catalog stand centred with the jack line at its height, a real drag on a
// knob of one moves its parameter, and a real drag of one effect before
// another reorders them.
#include "CtrlBase.h"
#include "EditorTestSupport.h"
#include "EngineEditorFixture.h"
#include "GuiMain.h"
#include "KPMDragAndDrop.h"
#include "KPMToolTip.h"
#include "KpmJuce_CombiXml.h"
#include "ProcessorTestSupport.h"
#include "SectionFloor.h"
#include "TypeUI.h"
#include "controller/InstController.h"
#include "patch/FxChain.h"

#include <gtest/gtest.h>

namespace
{
juce::StringArray floorKeys(InstController& c)
{
    FxChain chain;
    c.DirectCall(10, 0, 0, 0, &chain);
    juce::StringArray keys;
    for (int i = 0; i < chain.size(); ++i)
        keys.add(chain[i] != nullptr ? chain[i]->getKey() : juce::String("-"));
    return keys;
}

class FloorOnEngine : public kpmtest::InstanceWithEditor
{
protected:
    void SetUp() override
    {
        InstanceWithEditor::SetUp();
        if (HasFatalFailure())
            return;
        floor = window->getSectionFloor();
        ASSERT_NE(floor, nullptr);
        ASSERT_EQ(floor->getWidth(), 878);
        // The new patch's floor holds an amp model; the effects go before it.
        ASSERT_EQ(floorKeys(*controller).joinIntoString(","), "AmpMdl");
    }

    // A catalog icon dropped at section x, then the thread's redraw.
    void drop(const juce::String& key, int x)
    {
        kpmtest::CatalogIcon icon(5);
        icon.description = key;
        const int before = floorKeys(*controller).size();
        floor->itemDropped(juce::DragAndDropTarget::SourceDetails(KPMDnD::fromCatalog, &icon, {x, 100}));
        ASSERT_TRUE(kpmtest::runUntil(
            [&]
            {
                auto chain = floor->getThread().refCurrentChain();
                return chain != nullptr && chain->size() == before + 1 && floor->getThread().pending().empty();
            },
            5000))
            << key;
    }
    // The section point of an image point.
    juce::Point<int> sectionPoint(juce::Point<int> image)
    {
        const auto v = floor->getThread().getView();
        const int bandY = floor->getThread().getBandRect().getY();
        return {(image.x - v.getX()) * floor->getWidth() / v.getWidth(),
                (image.y + bandY - v.getY()) * floor->getHeight() / v.getHeight()};
    }

    SectionFloor* floor = nullptr;
};
} // namespace

TEST_F(FloorOnEngine, DroppedEffectsStandCentredOnTheJackLine)
{
    drop("Booster", 5);
    drop("Drive_02", 5);
    ASSERT_EQ(floorKeys(*controller).joinIntoString(","), "Drive_02,Booster,AmpMdl");
    EXPECT_EQ(controller->DirectCall(4, 0, 0, 0, nullptr), -1) << "marked edited";

    auto chain = floor->getThread().refCurrentChain();
    int total = 0;
    for (int i = 0; i < chain->size(); ++i)
        total += (*chain)[i]->rectCollision().getWidth() + 96 + ((*chain)[i]->isNarrow() ? 0 : 117);
    const auto f = floor->getThread().getFloorRect();
    EXPECT_EQ((*chain)[0]->rectCollision().getX(), (f.getWidth() - total) / 2) << "centred";
    for (int i = 0; i < chain->size(); ++i)
    {
        auto* ui = (*chain)[i];
        ASSERT_NE(ui->inJackPos(0), nullptr);
        EXPECT_EQ(ui->rectOrg().getY() + ui->inJackPos(0)->getY(), 233) << "on the jack line";
    }
    // After the patch change the jack line stands at section y 74.
    const auto line = sectionPoint({0, 233});
    EXPECT_EQ(line.y, 74);

    // Every cable of the serial chain is there, and the input's reaches its
    // jack without a gap.
    EXPECT_EQ(floor->getThread().cables().size(), 4u);
    const auto image = floor->getThread().floorImageCopy();
    for (int x = 0; x < (*chain)[0]->rectCollision().getX(); ++x)
        ASSERT_GT(image.getPixelAt(x, 177 + 95).getAlpha(), 0) << x;
}

TEST_F(FloorOnEngine, AKnobDraggedAtItsWindowPositionMovesItsParameter)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    drop("Drive_02", 5);
    auto chain = floor->getThread().refCurrentChain();
    ASSERT_NE(chain, nullptr);
    TypeUI* ui = (*chain)[0];
    CtrlBase* knob = nullptr;
    for (const auto& control : ui->getControls())
        if (control->getType() == UICtrlKnob)
        {
            knob = control.get();
            break;
        }
    ASSERT_NE(knob, nullptr);
    NetListItem* item = ui->getItem();
    const int before = item->getPrm(knob->getDspIdx(), true);
    ASSERT_LT(before, knob->getMax());

    window->setTopLeftPosition(0, 0);
    ASSERT_TRUE(kpmtest::showOnDesktop(*window));
    const auto at = window->getLocalPoint(floor, sectionPoint(knob->getBounds().getCentre()));
    kpmtest::dragFrom(*window, at, {0, -100});
    EXPECT_GT(item->getPrm(knob->getDspIdx(), true), before);
    EXPECT_EQ(knob->getVal(), item->getPrm(knob->getDspIdx(), true));
}

TEST_F(FloorOnEngine, DraggingOneEffectBeforeAnotherReordersThem)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    drop("Booster", 5);
    drop("Drive_02", 5);
    ASSERT_EQ(floorKeys(*controller).joinIntoString(","), "Drive_02,Booster,AmpMdl");
    auto chain = floor->getThread().refCurrentChain();
    const auto drive = (*chain)[0]->rectCollision();
    const auto booster = (*chain)[1]->rectCollision();
    // Grab the booster's body away from its controls and jacks.
    juce::Point<int> grab;
    bool found = false;
    for (int y = booster.getY() + 4; y < booster.getBottom() && !found; y += 4)
        for (int x = booster.getX() + 30; x < booster.getRight() - 30 && !found; x += 4)
        {
            FloorHitTest hit;
            floor->getThread().hitTest(x, y, hit);
            if (hit.kind == FloorHitTest::body)
            {
                grab = {x, y};
                found = true;
            }
        }
    ASSERT_TRUE(found);
    window->setTopLeftPosition(0, 0);
    ASSERT_TRUE(kpmtest::showOnDesktop(*window));
    const auto from = sectionPoint(grab);
    const auto to = sectionPoint({drive.getX() + 10, grab.y});
    kpmtest::dragFrom(*window, window->getLocalPoint(floor, from), to - from);
    EXPECT_TRUE(kpmtest::runUntil(
        [&] { return floorKeys(*controller).joinIntoString(",") == "Booster,Drive_02,AmpMdl"; }, 3000))
        << floorKeys(*controller).joinIntoString(",");
}
