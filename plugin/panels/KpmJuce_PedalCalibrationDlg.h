#pragma once

// Guides the user through the K3.8v's pedal calibration: pedal raised, OK
// (the device takes its minimum); pedal down, OK (it takes its maximum and
// says whether the range is good); the result. The device's answers come on
// its receiving thread and only set atomics; a 200 ms timer shows them on
// the message thread.
#include "device/VendorIO.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>

class KpmJuce_PedalCalibrationDlg : public juce::Component,
                                    public VendorIO::ListnerVendorIOCalibration,
                                    public juce::Button::Listener,
                                    public juce::Timer
{
public:
    enum ButtonIndex
    {
        step1OK = 0,
        step2OK,
        step3OK,
        exitButton,
        numButtons
    };
    static constexpr int width = 309;
    static constexpr int height = 400;
    static constexpr int timerMs = 200;

    // A null device sends nothing; the dialog then stays in step 0.
    explicit KpmJuce_PedalCalibrationDlg(VendorIO::VendorIONative* device);
    // Ends calibration mode in the device however the dialog was closed.
    ~KpmJuce_PedalCalibrationDlg() override;

    void buttonClicked(juce::Button* button) override;
    // Receiving thread. An answer that does not fit the step is ignored.
    void vendorIOCalibMinOK() override;
    void vendorIOCalibMaxOK() override;
    void vendorIOCalibMaxNG() override;
    void timerCallback() override;

    void PushedStep3OK();
    void PushedStep3Exit();

    void paint(juce::Graphics& g) override;

    int getStep() const { return step.load(); }
    bool isRangeGood() const { return rangeGood.load(); }
    juce::Button* getButton(int i) const { return i >= 0 && i < numButtons ? buttons[i].get() : nullptr; }

private:
    void maxTaken(bool good);
    void want(bool b1, bool b2, bool b3, bool exit);
    void close();

    VendorIO::VendorIONative* const device;
    std::atomic<bool> rangeGood{false};
    // 0 waiting for step 1, 1 waiting for step 2, 2 result shown.
    std::atomic<int> step{0};
    juce::Image background, step01, step02, step03ok, step03ng, pedalRaise, pedalDown, resultNone, resultComplete,
        resultError;
    std::unique_ptr<juce::DrawableButton> buttons[numButtons];
    std::atomic<bool> wanted[numButtons];
    std::atomic<bool> changed{false};
};
