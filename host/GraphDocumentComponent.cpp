/*
 * Ties the graph, its editor panel, the audio player and the on-screen keyboard together, and
 * takes them apart in a set order. Sound is pulled by the device through the player, which runs
 * the graph; keyboard notes enter through the player's MIDI collector.
 */
#include "GraphDocumentComponent.h"

GraphDocumentComponent::GraphDocumentComponent(juce::AudioDeviceManager* dm)
    : deviceManager(dm)
{
    panel = std::make_unique<GraphEditorPanel>(graph);
    addAndMakeVisible(*panel);
    graph.getGraph().setPlayHead(&playHead);
    player.setProcessor(&graph.getGraph());
    keyboardState.addListener(&player.getMidiMessageCollector());
    keyboard =
        std::make_unique<juce::MidiKeyboardComponent>(keyboardState, juce::MidiKeyboardComponent::horizontalKeyboard);
    addAndMakeVisible(*keyboard);
    statusBar = std::make_unique<TooltipBar>();
    addAndMakeVisible(*statusBar);
    if (deviceManager != nullptr)
        deviceManager->addAudioCallback(&player);
    panel->updateComponents();
}

GraphDocumentComponent::~GraphDocumentComponent()
{
    // The callback goes first, so the device stops calling the player before anything it uses is
    // taken down. The play head is unhooked last because, declared after the graph, it is
    // destroyed before it.
    if (deviceManager != nullptr)
        deviceManager->removeAudioCallback(&player);
    statusBar.reset();
    keyboard.reset();
    panel.reset();
    player.setProcessor(nullptr);
    keyboardState.removeListener(&player.getMidiMessageCollector());
    graph.clear();
    graph.getGraph().setPlayHead(nullptr);
}

double GraphDocumentComponent::proportion(int position, int size)
{
    return size > 0 ? (double)position / (double)size : 0.5;
}

bool GraphDocumentComponent::createNewPlugin(const juce::PluginDescription* desc, int x, int y, juce::String* error)
{
    return graph.addFilter(desc, proportion(x, panel->getWidth()), proportion(y, panel->getHeight()), error);
}

void GraphDocumentComponent::resized()
{
    panel->setBounds(0, 0, getWidth(), getHeight() - 60);
    // The bar lies over the panel's bottom 20 pixels: at height 600 the panel ends at 540 and the
    // bar starts at 520.
    statusBar->setBounds(0, getHeight() - 80, getWidth(), 20);
    keyboard->setBounds(0, getHeight() - 60, getWidth(), 60);
}
