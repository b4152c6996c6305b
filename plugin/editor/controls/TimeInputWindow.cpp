/*
 * Builds a 90 by 40 panel with a digits-only text field on the left and a painted "ms" to its
 * right. Return and Escape both end the modal run through endRun, but only Return sets the
 * accepted flag first. Whoever ran the box therefore has to ask wasAccepted before using getTime,
 * which gives a number after a cancel too.
 */
#include "TimeInputWindow.h"

namespace
{
const juce::Colour orange(255, 155, 0);
}

TimeInputWindow::TimeInputWindow()
{
    setSize(90, 40);
    editor.setBounds(0, 0, 52, 40);
    editor.setPopupMenuEnabled(false);
    editor.setSelectAllWhenFocused(true);
    editor.setCaretVisible(true);
    editor.setReadOnly(false);
    editor.setScrollbarsShown(false);
    editor.setMultiLine(false);
    editor.setReturnKeyStartsNewLine(false);
    editor.setText({}, false);
    // Six digits at most, without sign or decimal point, so typed text reads as 0 to 999999; an
    // empty field reads as 0.
    editor.setInputRestrictions(6, "0123456789");
    editor.setColour(juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::textColourId, orange);
    editor.setColour(juce::TextEditor::highlightColourId, orange);
    editor.setColour(juce::CaretComponent::caretColourId, orange);
    editor.setColour(juce::TextEditor::highlightedTextColourId, juce::Colours::black);
    editor.setColour(juce::TextEditor::outlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::focusedOutlineColourId, juce::Colours::transparentBlack);
    editor.setColour(juce::TextEditor::shadowColourId, juce::Colours::transparentBlack);
    editor.addListener(this);
    addAndMakeVisible(editor);
    setOpaque(true);
}

TimeInputWindow::~TimeInputWindow() { editor.removeListener(this); }

double TimeInputWindow::getTime() const { return editor.getText().getDoubleValue(); }

void TimeInputWindow::paint(juce::Graphics& g)
{
    // A component can take the focus only once it is on screen, so the field asks for it while
    // painting, and again at a later paint if the focus went elsewhere.
    if (!hasKeyboardFocus(true) && isShowing())
        editor.grabKeyboardFocus();
    g.fillAll(juce::Colours::black);
    g.setColour(orange);
    g.setFont(juce::Font(15.0f, juce::Font::plain));
    g.drawText("ms", 58, 2, 21, 35, juce::Justification::centredRight, false);
}

void TimeInputWindow::endRun()
{
    // Inside a dialog it is the dialog's modal state that must end; a box run modally by itself
    // ends its own.
    if (auto* dialog = findParentComponentOfClass<juce::DialogWindow>())
        dialog->exitModalState(0);
    else if (isCurrentlyModal())
        exitModalState(0);
}

void TimeInputWindow::textEditorReturnKeyPressed(juce::TextEditor&)
{
    // Set before the run ends, so that the flag already holds when the modal caller resumes.
    accepted = true;
    endRun();
}

void TimeInputWindow::textEditorEscapeKeyPressed(juce::TextEditor&) { endRun(); }
