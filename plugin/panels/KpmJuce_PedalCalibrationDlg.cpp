/*
 * Runs the pedal calibration as a small state machine in step, moved on by the device's answers
 * rather than by the button clicks. A click on the first or second OK only sends a request; the
 * answer arrives on the receiving thread, advances step and records through want which buttons
 * should show. The timer later applies that to the components and repaints, so the receiving
 * thread touches no component. The constructor starts calibration in the device and the destructor
 * ends it.
 */
#include "KpmJuce_PedalCalibrationDlg.h"

#include "KpmJuce_AssignerArt.h"

namespace
{
std::unique_ptr<juce::Drawable> drawable(const juce::Image& image)
{
    auto d = std::make_unique<juce::DrawableImage>();
    d->setImage(image);
    return d;
}

void drawIfValid(juce::Graphics& g, const juce::Image& image, int x, int y)
{
    if (image.isValid())
        g.drawImageAt(image, x, y);
}
} // namespace

KpmJuce_PedalCalibrationDlg::KpmJuce_PedalCalibrationDlg(VendorIO::VendorIONative* vendor)
    : device(vendor)
{
    setSize(width, height);
    setAlwaysOnTop(true);
    background = KPM_ASSIGNER_PICTURE(calibration_b_png);
    step01 = KPM_ASSIGNER_PICTURE(calibrationstep01_png);
    step02 = KPM_ASSIGNER_PICTURE(calibrationstep02_png);
    step03ok = KPM_ASSIGNER_PICTURE(calibrationstep03ok_png);
    step03ng = KPM_ASSIGNER_PICTURE(calibrationstep03ng_png);
    pedalRaise = KPM_ASSIGNER_PICTURE(calibration_pedal_raise_png);
    pedalDown = KPM_ASSIGNER_PICTURE(calibration_pedal_down_png);
    resultNone = KPM_ASSIGNER_PICTURE(calibration_non_png);
    resultComplete = KPM_ASSIGNER_PICTURE(calibration_complete_png);
    resultError = KPM_ASSIGNER_PICTURE(calibration_error_png);

    // These drawables may go at the end of the constructor, because a DrawableButton makes its own
    // copies of the pictures.
    const auto okOff = drawable(KPM_ASSIGNER_PICTURE(calibrationok_off_png));
    const auto okOn = drawable(KPM_ASSIGNER_PICTURE(calibrationok_on_png));
    const auto exitOff = drawable(KPM_ASSIGNER_PICTURE(calibrationexit_off_png));
    const auto exitOn = drawable(KPM_ASSIGNER_PICTURE(calibrationexit_on_png));
    // In the order of ButtonIndex. The third OK and Exit share one place, so the calls to want
    // show just one of them at a time.
    const juce::Rectangle<int> at[numButtons] = {
        {182, 92, 62, 30}, {182, 230, 62, 30}, {182, 350, 62, 30}, {182, 350, 62, 30}};
    for (int i = 0; i < numButtons; ++i)
    {
        auto& b = buttons[i];
        b = std::make_unique<juce::DrawableButton>(juce::String(), juce::DrawableButton::ImageRaw);
        if (i == exitButton)
            b->setImages(exitOff.get(), nullptr, exitOn.get());
        else if (i == step1OK)
            b->setImages(okOff.get(), nullptr, okOn.get(), nullptr, okOn.get(), okOn.get(), okOn.get());
        else
            b->setImages(okOff.get(), nullptr, okOn.get());
        b->setColour(juce::DrawableButton::backgroundColourId, juce::Colours::transparentBlack);
        b->setColour(juce::DrawableButton::backgroundOnColourId, juce::Colours::transparentBlack);
        b->setWantsKeyboardFocus(false);
        b->setBounds(at[i]);
        b->addListener(this);
        addChildComponent(*b);
    }
    // This also gives the wanted flags their first values. The loop below shows them directly, so
    // changed is cleared to spare the first timer tick.
    want(true, false, false, true);
    changed = false;
    for (int i = 0; i < numButtons; ++i)
        buttons[i]->setVisible(wanted[i].load());

    if (device != nullptr)
    {
        // Listening begins before the start message, so that no answer is missed, and after the
        // buttons and flags are set up, as answers may come at once on the other thread.
        device->setListnerCalibration(this);
        device->SendStartCalibration();
    }
    startTimer(timerMs);
}

KpmJuce_PedalCalibrationDlg::~KpmJuce_PedalCalibrationDlg()
{
    stopTimer();
    if (device != nullptr)
    {
        // Returns only once no answer is being delivered to this dialog.
        device->setListnerCalibration(nullptr);
        device->SendExitCalibration();
    }
    for (auto& b : buttons)
        b->removeListener(this);
}

void KpmJuce_PedalCalibrationDlg::want(bool b1, bool b2, bool b3, bool exit)
{
    wanted[step1OK] = b1;
    wanted[step2OK] = b2;
    wanted[step3OK] = b3;
    wanted[exitButton] = exit;
    // Must stay the last store: its release pairs with the acquire in timerCallback, so a tick
    // that sees changed also sees the four flags and the step set before them.
    changed.store(true, std::memory_order_release);
}

// The first two OK buttons leave step alone, so until the answer is shown they stay visible and
// another click sends the request again.
void KpmJuce_PedalCalibrationDlg::buttonClicked(juce::Button* button)
{
    if (button == buttons[step1OK].get())
    {
        if (device != nullptr)
            device->SendReflectorMinValue();
    }
    else if (button == buttons[step2OK].get())
    {
        if (device != nullptr)
            device->SendReflectorMaxValue();
    }
    else if (button == buttons[step3OK].get())
        PushedStep3OK();
    else if (button == buttons[exitButton].get())
        PushedStep3Exit();
}

void KpmJuce_PedalCalibrationDlg::vendorIOCalibMinOK()
{
    int expected = 0;
    // Only the move from 0 to 1 succeeds, so a repeated or late answer changes nothing.
    if (!step.compare_exchange_strong(expected, 1))
        return;
    want(false, true, false, true);
}

void KpmJuce_PedalCalibrationDlg::maxTaken(bool good)
{
    int expected = 1;
    // A result counts only in step 1: a second one finds step at 2 and cannot overwrite the first.
    if (!step.compare_exchange_strong(expected, 2))
        return;
    rangeGood = good;
    want(false, false, true, false);
}

void KpmJuce_PedalCalibrationDlg::vendorIOCalibMaxOK() { maxTaken(true); }

void KpmJuce_PedalCalibrationDlg::vendorIOCalibMaxNG() { maxTaken(false); }

void KpmJuce_PedalCalibrationDlg::timerCallback()
{
    // The flag is cleared before the wanted values are read, so a change arriving during the loop
    // sets it again and is picked up on the next tick.
    if (!changed.exchange(false, std::memory_order_acquire))
        return;
    for (int i = 0; i < numButtons; ++i)
        buttons[i]->setVisible(wanted[i].load());
    repaint();
}

// Inside a DialogWindow it is the window that runs modally, so its state is ended; otherwise the
// dialog ends its own. The result is 0 either way.
void KpmJuce_PedalCalibrationDlg::close()
{
    if (auto* window = findParentComponentOfClass<juce::DialogWindow>())
        window->exitModalState(0);
    else
        exitModalState(0);
}

void KpmJuce_PedalCalibrationDlg::PushedStep3OK()
{
    // A good range ends the dialog; a bad one leads from step 2 back to 0 for another try. In any
    // other step with no good range the exchange fails and nothing happens.
    if (rangeGood)
    {
        close();
        return;
    }
    // Back to step 1 within the same calibration: no new start message.
    int expected = 2;
    if (!step.compare_exchange_strong(expected, 0))
        return;
    want(true, false, false, true);
}

void KpmJuce_PedalCalibrationDlg::PushedStep3Exit() { close(); }

void KpmJuce_PedalCalibrationDlg::paint(juce::Graphics& g)
{
    // Both values are read once, so the step picture and the result picture below agree even if an
    // answer arrives while painting.
    const int s = step.load();
    const bool good = rangeGood.load();
    drawIfValid(g, background, 0, 0);
    if (s == 0)
        drawIfValid(g, step01, 23, 12);
    else if (s == 1)
        drawIfValid(g, step02, 23, 147);
    else
        drawIfValid(g, good ? step03ok : step03ng, 23, 287);
    drawIfValid(g, pedalRaise, 30, 31);
    drawIfValid(g, pedalDown, 30, 169);
    if (s == 2)
        drawIfValid(g, good ? resultComplete : resultError, 30, 308);
    else
        drawIfValid(g, resultNone, 30, 308);
}
