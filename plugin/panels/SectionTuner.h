#pragma once

// The tuner tab of the editor's left pane: the pitch the engine's tuner
// module detects as an arc of 21 LEDs, two arrow lamps, a 7-segment field
// with the note or the string number, the mode's name and the reference
// pitch. The reference and the flat tuning live in the controller's
// TunerLib, which the engine reads too. Message thread only.
#include "KPMComponent.h"
#include "KpmJuce_TunerMode.h"

#include <functional>
#include <memory>
#include <vector>

class TunerLib;

class SectionTuner : public KPMComponent, public juce::Button::Listener, private juce::Timer
{
public:
    // The panel's buttons. The picture data of each class is the symbol of
    // the same name in the embedded artwork.
    class KpmJuce_TunerButton : public juce::Button
    {
    public:
        KpmJuce_TunerButton(juce::Image normal, juce::Image on);
        void paintButton(juce::Graphics& g, bool over, bool down) override;

    private:
        juce::Image normalImage, onImage;
    };
    class KpmJuce_TunerDown : public KpmJuce_TunerButton
    {
    public:
        KpmJuce_TunerDown();
    };
    class KpmJuce_TunerUp : public KpmJuce_TunerButton
    {
    public:
        KpmJuce_TunerUp();
    };
    class KpmJuce_TunerB : public KpmJuce_TunerButton
    {
    public:
        KpmJuce_TunerB();
    };
    class KpmJuce_TunerBB : public KpmJuce_TunerButton
    {
    public:
        KpmJuce_TunerBB();
    };

    enum ButtonId
    {
        modeDownButton = 0,
        modeUpButton,
        flatTwoButton,
        flatOneButton,
        referenceDownButton,
        referenceUpButton
    };

    explicit SectionTuner(EditorEngineIF* controller);
    ~SectionTuner() override;

    // One detected pitch in Hz, posted by the engine.
    void setFreq(float hz);
    // 0 none, 1 or 2 semitones flat.
    void ChangeHalfTuning(int flat);
    // The reference pitch one Hz down or up, within 435..445.
    void ChangeCalibration(bool down);
    void ChangeMode(bool next);
    const KpmJuce_Tuner_ModeLink* GetModeLink(const KpmJuce_Tuner_ModeBase* mode) const;

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
    void buttonClicked(juce::Button* button) override;

    // What the panel shows.
    KpmJuce_Tuner_ModeBase* getCurrentMode() const { return currentMode; }
    int getLedStep() const { return ledStep; }
    int getNoteIndex() const { return noteIndex; }
    int get7SegNumber() const { return segNumber; }
    int getLitLed() const { return ledPosition; }
    int getLedIntensity(int led) const;
    juce::Button* getButton(ButtonId id) const;
    bool isDisplayTimerRunning() const { return isTimerRunning(); }

    // The clock the 3-second darkening is measured on, in milliseconds.
    std::function<juce::int64()> clock = [] { return juce::Time::currentTimeMillis(); };

    static constexpr int noSignal = -1000;
    static constexpr int minReference = 435;
    static constexpr int maxReference = 445;
    static constexpr int ledCentre = 10;
    static constexpr int timerMs = 25;
    static constexpr int darkAfterMs = 3000;

private:
    void SetLedStep(int step);
    bool UpdateLedStatus();
    void showFlatTuning();

    TunerLib* tuner = nullptr;

    juce::Image background, ledAllOff, ledGreen, ledRed;
    juce::Image rightOff, leftOff, rightOn, leftOn, segOff;
    juce::Image notePictures[12];
    juce::Image stringPictures[7];

    int ledStep = -1;
    int noteIndex = noSignal;
    int segNumber = 0;

    std::unique_ptr<juce::Button> buttons[6];

    KpmJuce_Tuner_ModeBase* currentMode = nullptr;
    std::vector<std::unique_ptr<KpmJuce_Tuner_ModeBase>> modes;
    std::vector<KpmJuce_Tuner_ModeLink> links;
    juce::int64 lastPitchMs = 0;

    int previousTarget = -1;
    int target = -1;
    int ledPosition = -1;
    std::vector<int> intensities;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SectionTuner)
};
