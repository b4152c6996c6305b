#include "SectionTuner.h"
#include "PanelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace paneltest;

namespace
{
// The pitch that a chromatic tuner shows on that LED (5 cents each, LED 10
// on A4).
float hzForLed(int led) { return 440.0f * std::pow(2.0f, (float)(led - 10) * 5.0f / 1200.0f); }

struct TunerFixture : ::testing::Test
{
    TunerEngine engine;
    juce::int64 now = 1000000;
    std::unique_ptr<SectionTuner> panel;

    void SetUp() override { make(); }
    void make()
    {
        panel = std::make_unique<SectionTuner>(&engine);
        panel->clock = [this] { return now; };
    }
    void click(SectionTuner::ButtonId id)
    {
        panel->getButton(id)->triggerClick();
        pump(30);
    }
};

TEST_F(TunerFixture, ReferenceStaysWithin435And445)
{
    EXPECT_EQ(engine.tuner.referenceFrequency.load(), 440);
    for (int i = 0; i < 8; ++i)
        click(SectionTuner::referenceUpButton);
    EXPECT_EQ(engine.tuner.referenceFrequency.load(), 445);
    for (int i = 0; i < 12; ++i)
        panel->ChangeCalibration(true);
    EXPECT_EQ(engine.tuner.referenceFrequency.load(), 435);
    click(SectionTuner::referenceDownButton);
    EXPECT_EQ(engine.tuner.referenceFrequency.load(), 435);
    click(SectionTuner::referenceUpButton);
    EXPECT_EQ(engine.tuner.referenceFrequency.load(), 436);
}

// At most one flat button is lit; a click on the lit one puts it out.
TEST_F(TunerFixture, FlatButtonsActAsOneRadioGroup)
{
    auto* one = panel->getButton(SectionTuner::flatOneButton);
    auto* two = panel->getButton(SectionTuner::flatTwoButton);
    const struct
    {
        SectionTuner::ButtonId clicked;
        int flat;
        bool oneLit, twoLit;
    } steps[] = {{SectionTuner::flatTwoButton, 2, false, true},
                 {SectionTuner::flatOneButton, 1, true, false},
                 {SectionTuner::flatOneButton, 0, false, false},
                 {SectionTuner::flatTwoButton, 2, false, true},
                 {SectionTuner::flatTwoButton, 0, false, false}};
    for (const auto& s : steps)
    {
        click(s.clicked);
        EXPECT_EQ(engine.tuner.TUNER_HALF_TUNING.load(), s.flat);
        EXPECT_EQ(one->getToggleState(), s.oneLit);
        EXPECT_EQ(two->getToggleState(), s.twoLit);
    }
}

// Reopened, the panel lights the button of the flat tuning still in use,
// as it shows the reference still in use.
TEST_F(TunerFixture, ReopenedPanelShowsTheLibrarysFlatTuning)
{
    for (int flat : {1, 2, 0})
    {
        engine.tuner.TUNER_HALF_TUNING = flat;
        make();
        EXPECT_EQ(panel->getButton(SectionTuner::flatOneButton)->getToggleState(), flat == 1);
        EXPECT_EQ(panel->getButton(SectionTuner::flatTwoButton)->getToggleState(), flat == 2);
    }
}

TEST_F(TunerFixture, ModeRingAndNames)
{
    const char* ring[] = {"Chromatic", "Guitar", "Bass",   "Drop D", "Open A",
                          "Open G",    "Open E", "Open D", "DADGAD", "Chromatic"};
    for (const char* name : ring)
    {
        EXPECT_EQ(panel->getCurrentMode()->GetName(), name);
        click(SectionTuner::modeDownButton);
    }
    // Up goes the other way round.
    click(SectionTuner::modeUpButton);
    EXPECT_EQ(panel->getCurrentMode()->GetName(), "Chromatic");
    click(SectionTuner::modeUpButton);
    EXPECT_EQ(panel->getCurrentMode()->GetName(), "DADGAD");
}

// A change of five LEDs or less glides one LED per update; six or more
// jumps; each lit LED fades over four updates.
TEST_F(TunerFixture, LedGlidesJumpsAndLeavesATrail)
{
    panel->setFreq(440.0f);
    EXPECT_EQ(panel->getLitLed(), 10);
    EXPECT_EQ(panel->getNoteIndex(), 0);
    EXPECT_EQ(panel->getLedIntensity(10), 4);

    panel->setFreq(hzForLed(13));
    EXPECT_EQ(panel->getLedStep(), 13);
    EXPECT_EQ(panel->getLitLed(), 11);
    panel->timerCallback();
    EXPECT_EQ(panel->getLitLed(), 12);
    panel->timerCallback();
    EXPECT_EQ(panel->getLitLed(), 13);
    EXPECT_EQ(panel->getLedIntensity(13), 4);
    EXPECT_EQ(panel->getLedIntensity(12), 3);
    EXPECT_EQ(panel->getLedIntensity(11), 2);
    EXPECT_EQ(panel->getLedIntensity(10), 1);
    panel->timerCallback();
    EXPECT_EQ(panel->getLedIntensity(10), 0);

    panel->setFreq(hzForLed(19));
    EXPECT_EQ(panel->getLitLed(), 19);
    // The far ends of the arc are LEDs 0 and 20.
    panel->setFreq(440.0f * std::pow(2.0f, 48.0f / 1200.0f));
    EXPECT_EQ(panel->getLedStep(), 20);
    EXPECT_EQ(panel->getLitLed(), 20);
    panel->setFreq(440.0f * std::pow(2.0f, -49.0f / 1200.0f));
    EXPECT_EQ(panel->getLedStep(), 0);
    EXPECT_EQ(panel->getLitLed(), 0);
}

TEST_F(TunerFixture, DarkAfterThreeSecondsOrAtOnceWithoutASignal)
{
    panel->setFreq(440.0f);
    EXPECT_TRUE(panel->isDisplayTimerRunning());
    now += 2999;
    panel->timerCallback();
    EXPECT_EQ(panel->getNoteIndex(), 0);
    now += 2;
    panel->timerCallback();
    EXPECT_EQ(panel->getNoteIndex(), SectionTuner::noSignal);
    EXPECT_FALSE(panel->isDisplayTimerRunning());

    for (float hz : {10.0f, 15.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()})
    {
        panel->setFreq(440.0f);
        EXPECT_EQ(panel->getNoteIndex(), 0);
        panel->setFreq(hz);
        EXPECT_EQ(panel->getNoteIndex(), SectionTuner::noSignal) << hz;
    }
}

// The string modes show the string; a flat tuning shifts every reading.
TEST_F(TunerFixture, StringModeAndFlatTuning)
{
    panel->ChangeMode(true);
    ASSERT_EQ(panel->getCurrentMode()->GetName(), "Guitar");
    panel->setFreq(82.41f);
    EXPECT_EQ(panel->get7SegNumber(), 5);
    EXPECT_EQ(panel->getLedStep(), 10);
    // Tuned a semitone down, E flat reads as E.
    panel->ChangeHalfTuning(1);
    panel->setFreq(82.41f / std::pow(2.0f, 1.0f / 12.0f));
    EXPECT_EQ(panel->get7SegNumber(), 5);
    EXPECT_EQ(panel->getLedStep(), 10);
}

// Without an engine the panel shows its pictures and ignores pitches.
TEST(SectionTunerAlone, WithoutAControllerNothingHappens)
{
    SectionTuner panel(nullptr);
    panel.setSize(334, 406);
    panel.setFreq(440.0f);
    EXPECT_EQ(panel.getNoteIndex(), SectionTuner::noSignal);
    panel.ChangeCalibration(false);
    panel.ChangeHalfTuning(1);
    juce::Image image(juce::Image::ARGB, 334, 406, true);
    juce::Graphics g(image);
    panel.paintEntireComponent(g, false);
    EXPECT_NE(image.getPixelAt(5, 5).getAlpha(), 0);
}
} // namespace
