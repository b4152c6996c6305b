#pragma once

// The message box's content and the editor's dialog window.
#include <juce_gui_basics/juce_gui_basics.h>

class KDialog : public juce::Component, public juce::Button::Listener
{
public:
    enum KDialogType
    {
        typeOk = 0,
        typeOkCancel = 1
    };

    KDialog(const juce::String& message, KDialogType type);
    ~KDialog() override;

    void buttonClicked(juce::Button* button) override;
    void paint(juce::Graphics& g) override;

    bool isOkPressed() const { return okPressed; }
    KDialogType getType() const { return type; }
    const juce::String& getMessage() const { return message; }
    juce::ImageButton& getOkButton() { return okButton; }
    juce::ImageButton& getCancelButton() { return cancelButton; }

private:
    KDialogType type;
    juce::String message;
    juce::ImageButton okButton;
    juce::ImageButton cancelButton;
    juce::Image background, okOn, okOff, cancelOn, cancelOff;
    bool okPressed = false;

    JUCE_DECLARE_NON_COPYABLE(KDialog)
};

// A dialog window already on the desktop, always on top, kept off the task
// bar; its close button (and Escape, when asked) hides it, which ends a
// modal run as Cancel does. While it runs modally it is listed, so that an
// editor that closes can end the runs its sections started.
class KDialogWindow : public juce::DialogWindow, private juce::ComponentListener
{
public:
    KDialogWindow(const juce::String& title, const juce::Colour& background, bool escapeKeyTriggersCloseButton);
    ~KDialogWindow() override;

    void closeButtonPressed() override;
    int getDesktopWindowStyleFlags() const override;

    // Runs the window modally on behalf of caller (may be null). Returns the
    // modal result, or 0 ("cancelled") when the caller went during the run
    // (the run ends then) or its editor ended the run.
    int runFor(juce::Component* caller);
    bool wasCancelled() const { return cancelled; }

    // Ends every modal run whose caller is editor or lies inside it; they
    // answer "cancelled". Called by a closing editor before its sections go.
    static void endRunsOf(juce::Component* editor);
    // The dialog windows running modally now, innermost last.
    static juce::Array<KDialogWindow*> running();

private:
    void componentBeingDeleted(juce::Component& component) override;

    juce::Component::SafePointer<juce::Component> caller;
    bool hadCaller = false;
    bool cancelled = false;
};
