#pragma once

// The host's main window: it loads the plug-in into the graph, opens the
// interface's audio device and MIDI input, restores and saves the plug-in's
// state, and shows the plug-in's editor.
#include "GraphDocumentComponent.h"
#include "KPMHostPluginConnection.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <thread>

struct PluginHostNodeInfo
{
    FilterGraph* graph = nullptr;
    juce::AudioProcessorGraph::Node::Ptr pluginNode;
    juce::AudioProcessorGraph::Node::Ptr audioInputNode;
    juce::AudioProcessorGraph::Node::Ptr audioOutputNode;
};

class MainHostWindow : public juce::DocumentWindow,
                       private juce::Timer,
                       private juce::ChangeListener,
                       public KPMHostPluginConnection
{
public:
    MainHostWindow();
    ~MainHostWindow() override;

    void closeButtonPressed() override;
    bool tryToQuitApplication();

    void connectDevice();
    void disconnectDevice();
    void connectMIDI();
    void selectAudioDevice(const juce::String& name);
    juce::String getAvailableTargetAudioDeviceName() const;
    // Rescans the devices and starts the 1 ms timer that closes a device
    // that has gone; safe from any thread (the work runs on the message thread).
    void audioDeviceConnectionChanged();

    bool isStartupComplete() const noexcept { return startupComplete; }
    juce::AudioDeviceManager& getDeviceManager() noexcept { return deviceManager; }
    const PluginHostNodeInfo& getNodeInfo() const noexcept { return nodeInfo; }
    juce::StringArray getDeviceNames() const;

protected:
    void deviceConnected() override;
    void deviceDisconnected() override;

private:
    bool startupComplete = false;
    juce::CriticalSection deviceListLock;
    juce::AudioDeviceManager deviceManager;
    juce::StringArray deviceNames;
    std::map<juce::String, juce::String> deviceTypeOf; // device name -> its type's name
    std::unique_ptr<juce::DocumentWindow> graphWindow;
    GraphDocumentComponent* graphComponent = nullptr;
    PluginHostNodeInfo nodeInfo;
    juce::String midiInputIdentifier;
    // Cleared when the window goes: work posted from other threads checks it.
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::shared_ptr<std::atomic<bool>> aliveToken() const { return alive; }

    // Watches /dev/snd: cards coming and going start the 1 ms timer.
    class SoundFolderWatch;
    std::unique_ptr<SoundFolderWatch> soundWatch;

    bool startUp();
    void rescanDevices();
    void startStateWait();
    void timerCallback() override;
    void changeListenerCallback(juce::ChangeBroadcaster*) override;
    void loadState();
    void saveState();
    void* effect() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(MainHostWindow)
};
