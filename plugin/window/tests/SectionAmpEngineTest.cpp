// The amplifier pane on the real engine: every built amplifier dropped from
// the catalog shows, is drawn and finds every picture its controls can need;
// a real drag on a knob reaches the parameter and marks the patch edited.
#include "CtrlBase.h"
#include "EditorTestSupport.h"
#include "EngineEditorFixture.h"
#include "GuiMain.h"
#include "KPMDragAndDrop.h"
#include "KPMToolTip.h"
#include "KpmJuce_CombiXml.h"
#include "ProcessorTestSupport.h"
#include "SectionAmp.h"
#include "TypeUI.h"
#include "controller/InstController.h"
#include "patch/FxChain.h"

#include <gtest/gtest.h>

namespace
{
// Every amplifier bundle the build staged.
juce::StringArray builtAmps()
{
    // Looks only in the folder itself, not in subfolders, and keeps just the bundles whose file
    // name starts with one of the three prefixes.
    juce::StringArray keys;
    for (const auto& f : juce::File(KPM_TEST_RESOURCES_DIR).findChildFiles(juce::File::findFiles, false, "*.kpm"))
    {
        const auto key = f.getFileNameWithoutExtension();
        if (key.startsWith("GtrAmp_") || key.startsWith("BassAmp_") || key.startsWith("MultiAmp_"))
            keys.add(key);
    }
    // A directory listing comes in no promised order; sorting makes each run visit the amplifiers
    // in the same sequence.
    keys.sort(false);
    return keys;
}

// Call 10 fills the local chain, so the size is a snapshot of the moment; SetUp takes it fresh for
// call 12.
int floorSize(InstController& c)
{
    FxChain chain;
    c.DirectCall(10, 0, 0, 0, &chain);
    return chain.size();
}

// A missing control surface or a missing item gives "-", which equals no real key. Comparing keys
// is therefore also the null check before a test uses the pointer.
juce::String keyOf(TypeUI* ui)
{
    return ui != nullptr && ui->getItem() != nullptr ? ui->getItem()->getKey() : juce::String("-");
}

// Works on a copy of the pane's picture and stops at the first pixel that is not opaque black. An
// invalid copy counts as not drawn yet, so the caller can poll until the thread delivers one.
bool drawnInside(SectionAmp& pane, juce::Rectangle<int> area)
{
    const auto image = pane.offScreenCopy();
    if (!image.isValid())
        return false;
    // Steps of three in both directions read about one pixel in nine, which keeps the repeated
    // polling cheap.
    for (int y = area.getY(); y < area.getBottom(); y += 3)
        for (int x = area.getX(); x < area.getRight(); x += 3)
            if (image.getPixelAt(x, y) != juce::Colour(juce::Colours::black))
                return true;
    return false;
}

// The values whose pictures a control may show: every value, and every
// look of a second parameter.
juce::StringArray missingFrames(CtrlBase& control)
{
    // Results read as value/look: "2/1" means no picture for value 2 while the second parameter is
    // 1. With a maximum of 2 and a second maximum of 1, six combinations are tried.
    juce::StringArray missing;
    const int val = control.getVal(), subVal = control.getSubVal();
    for (int sub = 0; sub <= std::max(0, control.getSubMax()); ++sub)
    {
        // A negative second maximum means there is no second parameter: the outer loop still runs
        // once, with sub 0, but leaves the second value alone.
        if (control.getSubMax() >= 0)
            control.setSubVal(sub);
        for (int v = 0; v <= control.getMax(); ++v)
        {
            control.setVal(v);
            if (!control.hasGraphic())
                missing.add(juce::String(v) + "/" + juce::String(sub));
        }
    }
    // The sweep has overwritten the control's values, so the ones saved at the top are put back
    // before the test goes on.
    control.setVal(val);
    control.setSubVal(subVal);
    control.updateInternal();
    return missing;
}

class AmpPaneOnEngine : public kpmtest::InstanceWithEditor
{
protected:
    void SetUp() override
    {
        InstanceWithEditor::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function; without this check
        // the code would go on to use a window that may not exist.
        if (HasFatalFailure())
            return;
        pane = window->getSectionAmp();
        ASSERT_NE(pane, nullptr);

        juce::String type("AmpMdl");
        ASSERT_EQ(controller->DirectCall(12, floorSize(*controller), 0, 0, &type), -1);
        ProcessorTest::pump(30);
    }

    // The catalog drop as the pane receives it, then the engine's refresh.
    void drop(const juce::String& key)
    {
        // The icon lives on the stack and must outlast the drop, which receives a pointer to it.
        // The result of the wait is not reported, so callers assert the key themselves.
        kpmtest::CatalogIcon icon(0);
        icon.description = key;
        pane->itemDropped(juce::DragAndDropTarget::SourceDetails(KPMDnD::fromCatalog, &icon, {}));
        kpmtest::runUntil([&] { return keyOf(pane->getDrawable()) == key; }, 3000);
    }

    SectionAmp* pane = nullptr;
};
} // namespace

TEST_F(AmpPaneOnEngine, EveryBuiltAmpIsDroppedDrawnAndHasEveryFrame)
{
    const auto amps = builtAmps();
    ASSERT_FALSE(amps.isEmpty()) << "no amplifier was staged";
    for (const auto& key : amps)
    {
        SCOPED_TRACE(key.toStdString());
        controller->DirectCall(3, 0, 0, 0, nullptr);
        drop(key);
        // Fetched again after each drop, because the drop changes what the pane shows.
        TypeUI* ui = pane->getDrawable();
        ASSERT_EQ(keyOf(ui), key) << "the drop reached the pane";
        EXPECT_EQ(controller->DirectCall(4, 0, 0, 0, nullptr), -1) << "marked edited";

        const auto area = ui->rectOrg();
        ASSERT_FALSE(area.isEmpty());
        EXPECT_EQ(area.getCentreX(), pane->getWidth() / 2) << "centred";
        // One pixel of tolerance allows for the rounding when an odd height is halved.
        EXPECT_NEAR(area.getCentreY(), pane->getHeight() / 2, 1) << "centred";
        EXPECT_TRUE(kpmtest::runUntil([&] { return drawnInside(*pane, area); }, 3000)) << "drawn by the thread";

        EXPECT_FALSE(ui->getControls().empty());
        for (const auto& control : ui->getControls())
        {
            const auto missing = missingFrames(*control);
            EXPECT_TRUE(missing.isEmpty())
                << "control " << control->getPrmIdx() << " type " << control->getType()
                << " lacks pictures at value/look " << missing.joinIntoString(", ").toStdString();
        }
    }
}

TEST_F(AmpPaneOnEngine, ADragOnTheFirstKnobMovesItsParameterToTheEnd)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    drop("GtrAmp_01");
    TypeUI* ui = pane->getDrawable();
    ASSERT_EQ(keyOf(ui), "GtrAmp_01");
    CtrlBase* knob = nullptr;
    for (const auto& control : ui->getControls())
        if (control->getType() == UICtrlKnob)
        {
            knob = control.get();
            break;
        }
    ASSERT_NE(knob, nullptr);
    NetListItem* item = ui->getItem();
    // If the knob already stood at its maximum, the final comparison would pass without any drag.
    ASSERT_LT(item->getPrm(knob->getDspIdx(), true), knob->getMax()) << "the knob starts below its end";
    controller->DirectCall(3, 0, 0, 0, nullptr);

    // With the window's top at 320, a drag of 300 upwards ends no higher than y 20, so the pointer
    // is not stopped by the screen's edge.
    window->setTopLeftPosition(0, 320);
    ASSERT_TRUE(kpmtest::showOnDesktop(*window));
    // The knob's bounds are in the pane's coordinates, while the drag is given in the window's.
    const auto at = window->getLocalPoint(pane, knob->getBounds().getCentre());
    kpmtest::dragFrom(*window, at, {0, -300});

    // The item and the control each hold the value; both must have followed the drag.
    EXPECT_EQ(item->getPrm(knob->getDspIdx(), true), knob->getMax());
    EXPECT_EQ(knob->getVal(), knob->getMax());
    EXPECT_EQ(controller->DirectCall(4, 0, 0, 0, nullptr), -1) << "marked edited";
    EXPECT_EQ(pane->getPressed(), nullptr) << "the gesture ended with the release";
}
