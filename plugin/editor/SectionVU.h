#pragma once

// The needle meter of the instance's output level, with the bypass, mute
// and original/current buttons under it. The level is polled every 20 ms.
#include "KPMComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

class LevelMeter : public juce::Component
{
public:
    LevelMeter();
    ~LevelMeter() override;

    // The scale's left end in dB; a minimum of 0 or above (which would put
    // 0 dB at the left end) is taken as -20.
    void setScaleMinimum(double dB);
    double getScaleMinimum() const { return scaleMinimum; }
    // Takes a reading: values that are not finite or negative mean "none"
    // and leave the target; others are clamped into 0..1.
    void setLevel(double level);
    // Moves the shown value at most 0.025 toward the target; repaints when
    // it moved.
    void calcAndPaint();
    double getShown() const { return shown; }
    double getTarget() const { return target; }

    // The needle's angle in radians for a level.
    double _prmToRad(double value) const;
    // The needle's tip for the shown value.
    juce::Point<float> tip() const;

    void paint(juce::Graphics& g) override;

    static constexpr float pivotX = 72.0f, pivotY = 114.0f, length = 63.0f;

private:
    std::unique_ptr<juce::Image> background;
    std::unique_ptr<juce::Image> front;
    double shown = 0.0;
    double target = 0.0;
    double scaleMinimum = -20.0;
};

class SectionVU : public KPMComponent, public juce::Button::Listener, public juce::Timer
{
public:
    explicit SectionVU(EditorEngineIF* controller);
    ~SectionVU() override;

    void buttonClicked(juce::Button* button) override;
    void updateStateAccordingToDSP();
    void timerCallback() override;
    void paint(juce::Graphics&) override {}

    LevelMeter& getMeter() { return meter; }
    juce::DrawableButton& getBypass() { return bypass; }
    juce::DrawableButton& getMute() { return mute; }
    juce::DrawableButton& getOriginal() { return original; }

private:
    LevelMeter meter;
    juce::DrawableButton bypass{"KPM_VU_BYPASS", juce::DrawableButton::ImageRaw};
    juce::DrawableButton mute{"KPM_VU_MUTE", juce::DrawableButton::ImageRaw};
    juce::DrawableButton original{"KPM_VU_ORIGINAL", juce::DrawableButton::ImageRaw};
};
