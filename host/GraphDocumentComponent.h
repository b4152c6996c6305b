#pragma once

// Holds the host's graph, the player the audio device drives, and the
// on-screen keyboard whose notes join the MIDI input.
#include "FilterGraph.h"
#include "GraphEditorPanel.h"
#include "KPMHosting.h"

#include <juce_audio_utils/juce_audio_utils.h>

class GraphDocumentComponent : public juce::Component
{
public:
    explicit GraphDocumentComponent(juce::AudioDeviceManager* deviceManager);
    ~GraphDocumentComponent() override;

    // Adds the plug-in at a point of the panel, as proportions of its size
    // (the middle while the panel has no size yet).
    bool createNewPlugin(const juce::PluginDescription* desc, int x, int y, juce::String* error = nullptr);

    // The proportion of position within size; 0.5 without a size.
    static double proportion(int position, int size);

    void resized() override;

    FilterGraph graph;
    juce::AudioProcessorPlayer& getPlayer() noexcept { return player; }
    KPMPlayHead& getPlayHead() noexcept { return playHead; }
    juce::MidiKeyboardState& getKeyboardState() noexcept { return keyboardState; }
    GraphEditorPanel& getEditorPanel() noexcept { return *panel; }
    TooltipBar& getTooltipBar() noexcept { return *statusBar; }

private:
    juce::AudioDeviceManager* deviceManager;
    juce::AudioProcessorPlayer player;
    juce::MidiKeyboardState keyboardState;
    KPMPlayHead playHead;
    std::unique_ptr<GraphEditorPanel> panel;
    std::unique_ptr<juce::MidiKeyboardComponent> keyboard;
    std::unique_ptr<TooltipBar> statusBar;
};
