#pragma once

// The small box in which a time in milliseconds is typed; run modally by a
// time key. Return accepts, Escape cancels.
#include <juce_gui_basics/juce_gui_basics.h>

class TimeInputWindow : public juce::Component, public juce::TextEditor::Listener
{
public:
    TimeInputWindow();
    ~TimeInputWindow() override;

    // The typed text as a number of milliseconds.
    double getTime() const;
    bool wasAccepted() const { return accepted; }
    juce::TextEditor& getEditor() { return editor; }

    void paint(juce::Graphics& g) override;
    void textEditorReturnKeyPressed(juce::TextEditor&) override;
    void textEditorEscapeKeyPressed(juce::TextEditor&) override;

private:
    void endRun();

    juce::TextEditor editor;
    bool accepted = false;
};
