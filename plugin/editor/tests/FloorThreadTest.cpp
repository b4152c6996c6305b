// The floor's drawing thread running while the message thread hit-tests,
// scrolls, magnifies, glides, works a control and changes the patch, and
// the section going while a picture is being drawn; run under
// ThreadSanitizer as well.
#include "FloorRig.h"
#include "SectionFloor.h"

#include <gtest/gtest.h>

namespace
{
using kpmtest::floorMouse;
constexpr int left = juce::ModifierKeys::leftButtonModifier;

class FloorThreadRun : public kpmtest::PaneTest
{
protected:
    kpmtest::FloorRig rig{engine};
};
} // namespace

TEST_F(FloorThreadRun, TheMessageThreadWorksTheFloorWhileTheThreadDraws)
{
    for (const char* n : {"Fx_A", "Fx_B", "Fx_C"})
        rig.add(n, 2, true);
    auto section = std::make_unique<SectionFloor>(&engine);
    section->setSize(878, 212);
    section->updateStateAccordingToDSP();
    ASSERT_TRUE(kpmtest::runUntil([&] { return section->getThread().refCurrentChain() != nullptr; }));

    for (int round = 0; round < 8; ++round)
    {
        // The patch changes: a new snapshot every few rounds.
        if (round % 2 == 0)
        {
            std::swap(rig.entries[0], rig.entries[1 + round % 2]);
            rig.rewireInRow();
            rig.patchChanged = round % 4 == 0;
            section->updateStateAccordingToDSP();
        }
        const int x = 100 + (round * 37) % 600;
        section->mouseMove(floorMouse(*section, x, 90, 0));
        section->mouseDown(floorMouse(*section, x, 90, left));
        section->mouseDrag(floorMouse(*section, x + 5, 70, left, true, x, 90));
        section->mouseUp(floorMouse(*section, x + 5, 70, left, true, x, 90));
        section->getThread().magnify(round % 3 == 0 ? -1 : 1);
        section->getThread().scroll(round * 11, 20);
        section->drawChangedPrms();
        if (round % 3 == 0)
            section->getThread().zoomFx(rig.entries[1]->ui.get());
        (void)section->getThread().ptToIdx(x);
        (void)section->shownSurface();
        juce::MessageManager::getInstance()->runDispatchLoopUntil(2);
    }
    ASSERT_TRUE(kpmtest::runUntil([&] { return section->getThread().pending().empty(); }, 10000));
    EXPECT_GT(engine.messagesOf(mesRepaintFloor), 0);
    section.reset();
}

TEST_F(FloorThreadRun, TheSectionGoesWhileAPictureIsBeingDrawn)
{
    auto* slow = rig.add("Fx_A");
    rig.add("Fx_B");
    slow->slowMs = 150;
    auto section = std::make_unique<SectionFloor>(&engine);
    section->setSize(878, 212);
    section->updateStateAccordingToDSP();
    ASSERT_TRUE(kpmtest::runUntil([&] { return slow->drawn > 0 || section->getThread().pending().empty(); }));
    const int before = slow->drawn.load();
    rig.patchChanged = true;
    rig.add("Fx_C");
    section->updateStateAccordingToDSP();
    // Waits until the second picture is being drawn, however late its thread
    // comes to it.
    ASSERT_TRUE(kpmtest::runUntil([&] { return slow->drawing.load() || slow->drawn.load() > before; }));
    section.reset(); // waits for it to end
    EXPECT_GE(slow->drawn.load(), 1);
}
