// The amp pane's drawing thread against knob gestures, drawable exchanges,
// read-only switches and paints on the message thread; run under
// ThreadSanitizer as well.
#include "EditorTestSupport.h"
#include "KPMToolTip.h"
#include "SectionAmp.h"
#include "StandInItem.h"
#include "TypeUI.h"

#include <gtest/gtest.h>

namespace
{
// The press position equals the current one, so a drag event made here reports no distance from
// its start; a gesture shows only in the positions of successive events.
juce::MouseEvent mouse(juce::Component& c, int x, int y)
{
    const juce::Point<float> at((float)x, (float)y);
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at,
                            juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(), at,
                            juce::Time(), 1, false);
}

// An item (the test's reference) with a knob, a slider and an LED on one
// parameter, and the drawable made for it.
struct Amp
{
    explicit Amp(kpmtest::RecordingEngine& engine)
    {
        item = new kpmtest::StandInItem("Amp_Test");
        item->retain();
        item->maxes[1] = 100;
        const char* types[] = {"Knob", "Slider", "Led"};
        // All three controls show parameter 1, so dragging one of them concerns the other two as
        // well. They stand at x 10, 50 and 90, inside the 150 pixel width below.
        for (int i = 0; i < 3; ++i)
        {
            CtrlSpec s;
            s.key = "Amp_Test";
            s.type = types[i];
            s.prm = 1;
            s.max = 100;
            s.x = 10 + 40 * i;
            s.y = 10;
            s.width = 30;
            s.height = 60;
            s.slHeight = 10;
            item->specs[i] = s;
        }
        description = juce::parseXML("<Efx><Total><Width>150</Width><Height>80</Height></Total>"
                                     "<Ctrls><Ctrl index='0'/><Ctrl index='1'/><Ctrl index='2'/></Ctrls></Efx>");
        ui = std::make_unique<TypeUI>(item, description.get(), &engine);
    }
    ~Amp()
    {
        // The drawable goes before the test's reference to its item is given up; members are
        // destroyed only after this body, which would be too late.
        ui.reset();
        item->release();
    }
    kpmtest::StandInItem* item;
    std::unique_ptr<juce::XmlElement> description;
    std::unique_ptr<TypeUI> ui;
};
} // namespace

TEST(AmpThread, DrawingAgainstGesturesAndExchanges)
{
    kpmtest::RecordingEngine engine;
    Amp first(engine), second(engine);
    TypeUI* shown = first.ui.get();
    // The lambda holds shown by reference, so each new value set in the loop is what the pane gets
    // at its next query.
    engine.answer(7,
                  [&shown](int, int, int, void* io)
                  {
                      *static_cast<ItemUI**>(io) = shown;
                      return -1;
                  });
    {
        // The pane lives in its own scope so that it is destroyed before the reference counts are
        // checked.
        SectionAmp pane(&engine);
        pane.setSize(300, 200);
        juce::Image canvas(juce::Image::RGB, 300, 200, true);
        for (int round = 0; round < 60; ++round)
        {
            // Over six rounds this gives first, second, none, second, first, none, so the pane
            // meets exchanges as well as a missing drawable.
            shown = round % 3 == 2 ? nullptr : round % 2 == 0 ? first.ui.get() : second.ui.get();
            pane.setCurOrg(round % 5 == 4 ? curOrgOriginal : curOrgCurrent);
            pane.updateStateAccordingToDSP();
            if (auto* d = pane.getDrawable())
            {
                // Even rounds grab control 0 and odd rounds control 1; the LED is never grabbed.
                const auto knob = d->getControls()[round % 2]->getBounds().getCentre();
                pane.mouseDown(mouse(pane, knob.x, knob.y));
                for (int step = 0; step < 5; ++step)
                {
                    // The pointer climbs from 0 to 40 pixels above the centre, with a request to
                    // draw changed parameters after each step.
                    pane.mouseDrag(mouse(pane, knob.x, knob.y - 10 * step));
                    pane.drawChangedPrms();
                }
                pane.mouseUp(mouse(pane, knob.x, knob.y - 50));
            }
            pane.resized();
            juce::Graphics g(canvas);
            pane.paint(g);
            // Lets messages posted during the round arrive before the next exchange.
            juce::MessageManager::getInstance()->runDispatchLoopUntil(1);
        }
    }
    // The gestures may have created the tooltip, which would otherwise stay for later tests.
    if (KPMToolTip::exists())
        KPMToolTip::deleteInstance();
    EXPECT_EQ(first.item->getReferenceCount(), 1) << "the pane gave back every reference";
    EXPECT_EQ(second.item->getReferenceCount(), 1);
}
