#pragma once

// The host's main window: it loads the plug-in into the graph, opens the
// interface's audio device and MIDI input, restores and saves the plug-in's
// state, and shows the plug-in's editor.
#include "GraphDocumentComponent.h"
#include "KPMAudioDevice.h"
#include "KPMEditorPlacement.h"
#include "KPMHostPluginConnection.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <thread>

class BPMSettingWindow;

// The process's one command manager: made by the application at start, deleted at its end.
extern juce::ApplicationCommandManager* commandManager;

class MainHostWindow : public juce::DocumentWindow,
                       public juce::MenuBarModel,
                       public juce::ApplicationCommandTarget,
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

    enum CommandIDs
    {
        bpmSetting = 0x30101,
        connectDeviceCommand = 0x30201,
        deviceSettings = 0x30202,
        versionInfo = 0x30301
    };
    // Device menu items: this id plus the entry's position in the list.
    static constexpr int firstDeviceItem = 1000;

    // The menus.
    juce::StringArray getMenuBarNames() override;
    juce::PopupMenu getMenuForIndex(int index, const juce::String& name) override;
    void menuItemSelected(int itemId, int menuIndex) override;

    // The commands.
    juce::ApplicationCommandTarget* getNextCommandTarget() override;
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& info) override;

    // A command's name, shortcut, enabling and tick, given whether a device
    // is open and playing; another id leaves the info untouched.
    static void fillCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info, bool deviceOpen,
                                bool devicePlaying);
    // The Device menu's items for the device list, the open device's name
    // (empty when none) and whether a modal dialog is up.
    static juce::PopupMenu deviceItems(const juce::StringArray& names, const juce::String& openDevice,
                                       bool modalShowing);
    // What a Device menu item does: the name to open, or empty to close the open device.
    enum class DeviceChoice
    {
        none,
        close,
        select
    };
    static DeviceChoice deviceChoice(const juce::StringArray& names, int itemId, const juce::String& openDevice);

    void showBPMWindow();
    void showAudioDeviceSettings();
    void showVersionInfo();
    BPMSettingWindow* getBPMWindow() const noexcept { return bpmWindow.get(); }

protected:
    void deviceConnected() override;
    void deviceDisconnected() override;

private:
    bool startupComplete = false;
    juce::CriticalSection deviceListLock;
    KPMAudioDeviceManager deviceManager;
    juce::StringArray deviceNames;
    std::map<juce::String, juce::String> deviceTypeOf; // device name -> its type's name
    std::unique_ptr<juce::DocumentWindow> graphWindow;
    GraphDocumentComponent* graphComponent = nullptr;
    PluginHostNodeInfo nodeInfo;
    std::unique_ptr<BPMSettingWindow> bpmWindow;
    // Lives while the plug-in's editor is this window's content.
    std::unique_ptr<KPMEditorPlacement> editorPlacement;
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
