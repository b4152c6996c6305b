#pragma once

// The BPM window: a number field and a SET button that give the hosted
// plug-in its tempo.
#include "KPMHosting.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class BPMSettingComponent : public juce::Component,
                            private juce::Button::Listener,
                            private juce::TextEditor::Listener,
                            private juce::KeyListener
{
public:
    BPMSettingComponent();
    ~BPMSettingComponent() override;

    // The node of the hosted plug-in and where its tempo lives; either may be null.
    void setPluginNode(juce::AudioProcessorGraph::Node::Ptr node, KPMTempo* tempo);

    void paint(juce::Graphics& g) override;
    // Only digits, the decimal point and the editing keys reach the field.
    bool keyPressed(const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

    juce::TextEditor& getField() noexcept { return field; }
    juce::Button& getSetButton() noexcept { return set; }
    // SET: the field's number clamped to 1..300 becomes the tempo.
    void applyField();

private:
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    KPMTempo* tempo = nullptr;
    std::unique_ptr<juce::Image> background;
    juce::TextEditor field;
    juce::ImageButton set{"SET"};

    void buttonClicked(juce::Button*) override;
    void textEditorTextChanged(juce::TextEditor&) override {}
    void textEditorReturnKeyPressed(juce::TextEditor&) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor&) override {}
    void textEditorFocusLost(juce::TextEditor&) override {}

    friend class BPMSettingWindow;
};

class BPMSettingWindow : public juce::DialogWindow
{
public:
    BPMSettingWindow(juce::AudioProcessorGraph::Node::Ptr pluginNode, KPMTempo* tempo);
    ~BPMSettingWindow() override;

    // Hides it: the window lives on, with the field as the user left it.
    void closeButtonPressed() override;

    BPMSettingComponent& getComponent() noexcept { return *component; }

    // The field's text for a tempo: "%.3lf" above 0, else "---".
    static juce::String tempoText(double bpm);

private:
    BPMSettingComponent* component;
};
