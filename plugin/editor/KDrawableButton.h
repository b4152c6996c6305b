#pragma once

// A drawable button that tells its owner when the pointer leaves it, in the
// coordinates of the button's parent.
#include <juce_gui_basics/juce_gui_basics.h>

class KDrawableButton;

class KDrawableButtonListener
{
public:
    virtual ~KDrawableButtonListener() = default;
    virtual void KDrawableButtonMouseExit(KDrawableButton* button, const juce::MouseEvent& e) = 0;
};

class KDrawableButton : public juce::DrawableButton
{
public:
    KDrawableButton(const juce::String& name, juce::DrawableButton::ButtonStyle style)
        : juce::DrawableButton(name, style)
    {
    }

    void setExitListener(KDrawableButtonListener* l) { exitListener = l; }
    KDrawableButtonListener* getExitListener() const { return exitListener; }

    void mouseExit(const juce::MouseEvent& e) override
    {
        if (exitListener != nullptr)
        {
            const auto moved = e.withNewPosition(e.position + getPosition().toFloat());
            exitListener->KDrawableButtonMouseExit(this, moved);
        }
        juce::DrawableButton::mouseExit(e);
    }

private:
    KDrawableButtonListener* exitListener = nullptr;
};
