#include "MainHostWindow.h"

#include "HostPipe.h"
#include "KFileAccess.h"
#include "KPMAudioSettings.h"
#include "KPMBPMSetting.h"
#include "KPMConst.h"
#include "KPMDialogs.h"
#include "KPMHostLookAndFeel.h"
#include "KPMUtils.h"
#include "KPMVersionInfo.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <iostream>

juce::ApplicationCommandManager* commandManager = nullptr;

namespace
{
using IO = juce::AudioProcessorGraph::AudioGraphIOProcessor;
constexpr int midiChannel = juce::AudioProcessorGraph::midiChannelIndex;

void removeAll(juce::StringArray& names, const juce::String& name) { names.removeString(name); }
} // namespace

// -- the sound card folder ----------------------------------------------------------

class MainHostWindow::SoundFolderWatch : private juce::Thread
{
public:
    explicit SoundFolderWatch(std::function<void()> onChange)
        : juce::Thread("KPM sound folder watch")
        , changed(std::move(onChange))
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0 && inotify_add_watch(fd, "/dev/snd", IN_CREATE | IN_DELETE) < 0)
        {
            ::close(fd);
            fd = -1;
        }
        if (fd >= 0)
            startThread();
    }

    ~SoundFolderWatch() override
    {
        stopThread(2000);
        if (fd >= 0)
            ::close(fd);
    }

private:
    void run() override
    {
        while (!threadShouldExit())
        {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char events[4096];
            bool any = false;
            while (::read(fd, events, sizeof events) > 0)
                any = true;
            if (any)
                changed();
        }
    }

    int fd = -1;
    std::function<void()> changed;
};

// -- start-up -----------------------------------------------------------------------

MainHostWindow::MainHostWindow()
    : juce::DocumentWindow(juce::JUCEApplication::getInstance()->getApplicationName(), juce::Colours::lightgrey,
                           juce::DocumentWindow::allButtons, true)
{
    // The pipe: private per-user folder, this process's id in its name.
    createPipe(HostPipe::pipePath(getpid(), true));
    inquiryReceived = false;

    setDropShadowEnabled(false);
    KPMHostLookAndFeel::menubarColor = juce::Colours::white;
    juce::LookAndFeel::setDefaultLookAndFeel(KPMHostLookAndFeel::getInstance());

    startUp();
}

bool MainHostWindow::startUp()
{
    const auto pluginPath = KPMUtils::getPluginPath();
    if (!pluginPath.exists())
    {
        KPMMessageBox::show("Error", "Plug-in was not found.");
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return false;
    }

    KPMVersionInfo::hostVersion =
        KPMUtils::getFileVersion(juce::File::getSpecialLocation(juce::File::currentExecutableFile));
    KPMVersionInfo::pluginVersion = KPMUtils::getFileVersion(pluginPath);

    auto splash = std::make_unique<KPMSplashScreen>();
    splash->show("KPM Plugin-Host", false);

    graphComponent = new GraphDocumentComponent(&deviceManager);
    graphWindow =
        std::make_unique<juce::DocumentWindow>("", juce::Colours::lightgrey, juce::DocumentWindow::allButtons, true);
    graphWindow->setContentOwned(graphComponent, false);
    graphWindow->setBounds(100, 100, 800, 600);
    graphWindow->setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                                            true);

    // The file is all the VST format needs: the plug-in is loaded once, for its instance.
    juce::PluginDescription desc;
    desc.fileOrIdentifier = pluginPath.getFullPathName();
    desc.pluginFormatName = "VST";
    juce::String error;
    if (!graphComponent->createNewPlugin(&desc, 300, 250, &error))
    {
        std::cerr << "KPMHost: the plug-in " << pluginPath.getFullPathName()
                  << " cannot be loaded: " << (error.isNotEmpty() ? error : juce::String("no plug-in in the file"))
                  << std::endl;
        juce::JUCEApplication::getInstance()->systemRequestedQuit();
        return false;
    }

    // Devices, MIDI input, the listeners of the device list.
    {
        const juce::ScopedLock sl(deviceListLock);
        rescanDevices();
    }
    auto target = getAvailableTargetAudioDeviceName();
    if (target.isEmpty())
    {
        KPMMessageBox::show("Error", juce::String("No such device: ") + KPMConst::TargetAudioDeviceName);
        target = deviceNames[0];
    }
    if (const auto type = deviceTypeOf.find(target); type != deviceTypeOf.end())
        deviceManager.setCurrentAudioDeviceType(type->second, true);
    deviceManager.initialise(256, 256, nullptr, false, target, nullptr);
    if (deviceManager.getCurrentAudioDevice() != nullptr)
        deviceManager.closeAudioDevice();
    if (target.isNotEmpty())
        selectAudioDevice(target);
    connectMIDI();
    deviceManager.addChangeListener(this);
    soundWatch = std::make_unique<SoundFolderWatch>(
        [this, alive = aliveToken()]
        {
            juce::MessageManager::callAsync(
                [this, alive]
                {
                    if (alive->load())
                        audioDeviceConnectionChanged();
                });
        });

    // The graph's nodes by their roles; the last of a role wins.
    auto& graph = graphComponent->graph;
    juce::AudioProcessorGraph::Node::Ptr midiInputNode;
    for (int i = 0; i < graph.getNumFilters(); ++i)
    {
        auto node = graph.getNode(i);
        if (auto* io = dynamic_cast<IO*>(node->getProcessor()))
        {
            switch (io->getType())
            {
            case IO::audioInputNode:
                nodeInfo.audioInputNode = node;
                break;
            case IO::audioOutputNode:
                nodeInfo.audioOutputNode = node;
                break;
            case IO::midiInputNode:
                midiInputNode = node;
                break;
            default:
                break;
            }
        }
        else
        {
            nodeInfo.pluginNode = node;
        }
    }
    nodeInfo.graph = &graph;
    if (nodeInfo.audioInputNode != nullptr && nodeInfo.pluginNode != nullptr && nodeInfo.audioOutputNode != nullptr)
    {
        const auto in = nodeInfo.audioInputNode->nodeID, plug = nodeInfo.pluginNode->nodeID,
                   out = nodeInfo.audioOutputNode->nodeID;
        graph.addConnection(in, 0, plug, 0);
        graph.addConnection(in, 1, plug, 1);
        graph.addConnection(plug, 0, out, 0);
        graph.addConnection(plug, 1, out, 1);
        if (midiInputNode != nullptr)
            graph.addConnection(midiInputNode->nodeID, midiChannel, plug, midiChannel);
    }

    loadState();

    setBackgroundColour(KPMHostLookAndFeel::windowTitlebarColor);
    setTitleBarButtonsRequired(juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true);

    // The plug-in answers the inquiry from its own start; the wait is short.
    const auto started = juce::Time::getMillisecondCounter();
    while (!inquiryReceived.load() && juce::Time::getMillisecondCounter() - started <= 500)
        juce::Thread::sleep(10);

    KPMVersionInfo::updateDeviceVersionInfo();

    // No platform menu bar here: the menus sit in the window, above the
    // editor. So the bar comes first and the window fits bar and editor; set
    // after the editor, the bar would take its height from the editor, whose
    // own window the plug-in then resizes and moves while the first frames
    // are drawn.
    setMenuBar(this);
    if (nodeInfo.pluginNode != nullptr)
        if (auto* editor = nodeInfo.pluginNode->getProcessor()->createEditorIfNeeded())
        {
            setContentOwned(editor, true);
            editorPlacement = std::make_unique<KPMEditorPlacement>(*editor);
        }

    setResizable(false, false);
    setFullScreen(false);
    setResizeLimits(500, 400, 10000, 10000);
    centreWithSize(getWidth(), getHeight());
    setTopLeftPosition(getX(), 22);
    setVisible(true);
    if (commandManager != nullptr)
    {
        addKeyListener(commandManager->getKeyMappings());
        commandManager->setFirstCommandTarget(this);
    }
    juce::Process::setPriority(juce::Process::HighPriority);

    startupComplete = true;
    splash.reset();
    return true;
}

// -- shutdown -----------------------------------------------------------------------

MainHostWindow::~MainHostWindow()
{
    // The pipe first: nothing the plug-in says may reach a window being taken apart.
    disconnect();
    alive->store(false);
    soundWatch.reset();
    stopTimer();
    deviceManager.removeChangeListener(this);

    deviceManager.closeAudioDevice();
    if (graphComponent != nullptr)
        deviceManager.removeMidiInputDeviceCallback(midiInputIdentifier, &graphComponent->getPlayer());

    saveState();
    bpmWindow.reset();

    // The plug-in's editor must go before the plug-in it draws: it is this
    // window's content, while the plug-in lives in the graph.
    setVisible(false);
    setMenuBar(nullptr);
    editorPlacement.reset();
    clearContentComponent();
    if (commandManager != nullptr)
    {
        removeKeyListener(commandManager->getKeyMappings());
        if (commandManager->getFirstCommandTarget(0) == this)
            commandManager->setFirstCommandTarget(nullptr);
    }

    if (graphWindow != nullptr)
    {
        graphComponent->graph.clear();
        nodeInfo = {};
        graphWindow->clearContentComponent();
        graphComponent = nullptr;
        graphWindow.reset();
    }

    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    KPMHostLookAndFeel::release();
}

void MainHostWindow::closeButtonPressed() { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

bool MainHostWindow::tryToQuitApplication()
{
    juce::JUCEApplication::quit();
    return true;
}

// -- state file -----------------------------------------------------------------------

void* MainHostWindow::effect() const
{
    return nodeInfo.pluginNode != nullptr ? KPMHosting::getNativeHandle(nodeInfo.pluginNode->getProcessor()) : nullptr;
}

void MainHostWindow::loadState()
{
    juce::MemoryBlock state;
    if (KFileAccess::readUserFile(KPMUtils::getChuknkFilePath(), (std::size_t)KPMHosting::maxStateBytes, state) ==
            KFileAccess::ReadStatus::ok &&
        !state.isEmpty())
        KPMHosting::setChunk(effect(), state);
}

void MainHostWindow::saveState()
{
    if (nodeInfo.pluginNode == nullptr)
        return;
    const auto file = KPMUtils::getChuknkFilePath();
    if (!file.getParentDirectory().createDirectory().wasOk())
        return;
    // An empty state (none, or one too large to keep) leaves the saved one alone.
    const auto state = KPMHosting::getChunk(effect());
    if (state.isEmpty())
        return;
    KFileAccess::replaceContent(file, state.getData(), state.getSize());
}

// -- devices --------------------------------------------------------------------------

void MainHostWindow::rescanDevices()
{
    deviceNames.clear();
    deviceTypeOf.clear();
    for (const char* typeName : {KPMConst::TargetDeviceType, KPMConst::FallbackDeviceType})
        for (auto* type : deviceManager.getAvailableDeviceTypes())
            if (type->getTypeName() == typeName)
            {
                type->scanForDevices();
                for (const auto& name : type->getDeviceNames(false))
                    if (deviceTypeOf.find(name) == deviceTypeOf.end())
                    {
                        deviceNames.add(name);
                        deviceTypeOf[name] = typeName;
                    }
            }
    removeAll(deviceNames, KPMConst::BuiltInOutputName);
}

juce::StringArray MainHostWindow::getDeviceNames() const
{
    const juce::ScopedLock sl(deviceListLock);
    return deviceNames;
}

juce::String MainHostWindow::getAvailableTargetAudioDeviceName() const
{
    const juce::ScopedLock sl(deviceListLock);
    return KPMUtils::lastNameContaining(deviceNames, KPMConst::TargetAudioDeviceName);
}

void MainHostWindow::selectAudioDevice(const juce::String& name)
{
    auto* current = deviceManager.getCurrentAudioDevice();
    const double sampleRate = current != nullptr ? current->getCurrentSampleRate() : 44100.0;

    juce::String typeName;
    {
        const juce::ScopedLock sl(deviceListLock);
        if (const auto type = deviceTypeOf.find(name); type != deviceTypeOf.end())
            typeName = type->second;
    }
    if (typeName.isNotEmpty() && deviceManager.getCurrentAudioDeviceType() != typeName)
        deviceManager.setCurrentAudioDeviceType(typeName, true);

    auto setup = deviceManager.getAudioDeviceSetup();
    setup.outputDeviceName = name;
    setup.inputDeviceName = {};
    if (auto* type = deviceManager.getCurrentDeviceTypeObject())
        if (type->getDeviceNames(true).contains(name))
            setup.inputDeviceName = name;
    setup.useDefaultInputChannels = setup.useDefaultOutputChannels = true;
    setup.bufferSize = 0;
    setup.sampleRate = 0;
    const auto error = deviceManager.setAudioDeviceSetup(setup, true);
    if (error.isNotEmpty())
    {
        KPMMessageBox::show("Error", error);
        return;
    }
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    setup.bufferSize =
        KPMUtils::chooseBufferSize(device->getAvailableBufferSizes(), KPMUtils::getPreferredBufferSize());
    setup.sampleRate = sampleRate;
    if (deviceManager.setAudioDeviceSetup(setup, true).isNotEmpty())
    {
        setup.bufferSize = 512;
        setup.sampleRate = 44100.0;
        deviceManager.setAudioDeviceSetup(setup, true);
    }
    if (auto* opened = deviceManager.getCurrentAudioDevice())
        KPMUtils::setPreferredBufferSize(opened->getCurrentBufferSizeSamples());
}

void MainHostWindow::connectMIDI()
{
    if (graphComponent == nullptr)
        return;
    auto& handler = graphComponent->getPlayer();
    deviceManager.removeMidiInputDeviceCallback(midiInputIdentifier, &handler);
    midiInputIdentifier = {};

    const auto devices = juce::MidiInput::getAvailableDevices();
    juce::StringArray names;
    for (const auto& d : devices)
        names.add(d.name);
    const int chosen = KPMUtils::chooseMidiInput(names, KPMConst::TargetMIDIDeviceName);
    if (chosen < 0)
        return;
    const auto id = devices[chosen].identifier;
    deviceManager.setMidiInputDeviceEnabled(id, true);
    if (!deviceManager.isMidiInputDeviceEnabled(id))
        return;
    deviceManager.addMidiInputDeviceCallback(id, &handler);
    midiInputIdentifier = id;
}

void MainHostWindow::connectDevice()
{
    auto* e = effect();
    auto& graph = graphComponent->graph.getGraph();
    // The plug-in is resumed beside no processing of its own.
    graph.suspendProcessing(true);
    KPMHosting::open(e);
    if (auto* device = deviceManager.getCurrentAudioDevice())
        selectAudioDevice(device->getName());
    KPMHosting::setMains(e, true);
    KPMHosting::startProcess(e);
    graph.suspendProcessing(false);
}

void MainHostWindow::disconnectDevice()
{
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr)
        return;
    device->stop();
    juce::Thread::sleep(100);
    auto* e = effect();
    auto& graph = graphComponent->graph.getGraph();
    graph.suspendProcessing(true);
    KPMHosting::open(e);
    KPMHosting::stopProcess(e);
    KPMHosting::setMains(e, false);
    graph.suspendProcessing(false);
}

void MainHostWindow::deviceConnected()
{
    if (!startupComplete)
        return;
    auto* device = deviceManager.getCurrentAudioDevice();
    if (device == nullptr || !device->isPlaying())
    {
        for (int attempt = 0; attempt < 10; ++attempt)
        {
            juce::Thread::sleep(50);
            const juce::ScopedLock sl(deviceListLock);
            // A JACK client that came back is seen only by a new scan.
            rescanDevices();
            const auto target = getAvailableTargetAudioDeviceName();
            if (target.isEmpty())
                continue;
            selectAudioDevice(target);
            auto* opened = deviceManager.getCurrentAudioDevice();
            if (opened != nullptr && !opened->getOutputChannelNames().isEmpty() &&
                !opened->getInputChannelNames().isEmpty())
                break;
        }
    }
    connectMIDI();
}

void MainHostWindow::deviceDisconnected()
{
    if (graphComponent != nullptr)
        deviceManager.removeMidiInputDeviceCallback(midiInputIdentifier, &graphComponent->getPlayer());
}

void MainHostWindow::audioDeviceConnectionChanged() { startTimer(1); }

void MainHostWindow::changeListenerCallback(juce::ChangeBroadcaster*) { audioDeviceConnectionChanged(); }

void MainHostWindow::timerCallback()
{
    stopTimer();
    {
        const juce::ScopedLock sl(deviceListLock);
        rescanDevices();
    }
    if (auto* device = deviceManager.getCurrentAudioDevice())
        if (!getDeviceNames().contains(device->getName()))
            deviceManager.closeAudioDevice();
}

// -- menus ----------------------------------------------------------------------------

juce::StringArray MainHostWindow::getMenuBarNames() { return {"File", "Device", "Help"}; }

juce::PopupMenu MainHostWindow::deviceItems(const juce::StringArray& names, const juce::String& openDevice,
                                            bool modalShowing)
{
    juce::PopupMenu menu;
    for (int i = 0; i < names.size(); ++i)
    {
        auto text = names[i];
        if (text == "Built-in Input" || text == "Built-in Microphone")
            text << "/Output";
        menu.addItem(firstDeviceItem + i, text, !modalShowing, openDevice.isNotEmpty() && openDevice == names[i]);
    }
    return menu;
}

MainHostWindow::DeviceChoice MainHostWindow::deviceChoice(const juce::StringArray& names, int itemId,
                                                          const juce::String& openDevice)
{
    if (itemId < firstDeviceItem || itemId > firstDeviceItem + 99 || itemId - firstDeviceItem >= names.size())
        return DeviceChoice::none;
    return openDevice.isNotEmpty() && names[itemId - firstDeviceItem] == openDevice ? DeviceChoice::close
                                                                                    : DeviceChoice::select;
}

juce::PopupMenu MainHostWindow::getMenuForIndex(int index, const juce::String&)
{
    const bool modal = juce::Component::getCurrentlyModalComponent() != nullptr;
    // Behind a modal dialog no command may be reached through the menus.
    if (modal && commandManager != nullptr)
        commandManager->setFirstCommandTarget(nullptr);
    juce::PopupMenu menu;
    if (index == 0)
    {
        menu.addCommandItem(commandManager, bpmSetting);
        menu.addCommandItem(commandManager, juce::StandardApplicationCommandIDs::quit);
    }
    else if (index == 1)
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        menu = deviceItems(getDeviceNames(), device != nullptr ? device->getName() : juce::String(), modal);
        menu.addSeparator();
        menu.addCommandItem(commandManager, connectDeviceCommand);
        menu.addSeparator();
        menu.addCommandItem(commandManager, deviceSettings);
    }
    else if (index == 2)
    {
        menu.addCommandItem(commandManager, versionInfo);
        menu.addSeparator();
    }
    if (commandManager != nullptr)
        commandManager->setFirstCommandTarget(this);
    return menu;
}

void MainHostWindow::menuItemSelected(int itemId, int)
{
    const auto names = getDeviceNames();
    auto* device = deviceManager.getCurrentAudioDevice();
    switch (deviceChoice(names, itemId, device != nullptr ? device->getName() : juce::String()))
    {
    case DeviceChoice::close:
        deviceManager.closeAudioDevice();
        break;
    case DeviceChoice::select:
        selectAudioDevice(names[itemId - firstDeviceItem]);
        break;
    case DeviceChoice::none:
        break;
    }
}

// -- commands ---------------------------------------------------------------------------

juce::ApplicationCommandTarget* MainHostWindow::getNextCommandTarget() { return findFirstTargetParentComponent(); }

void MainHostWindow::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    commands.addArray({bpmSetting, connectDeviceCommand, deviceSettings, versionInfo});
}

void MainHostWindow::fillCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info, bool deviceOpen,
                                     bool devicePlaying)
{
    const auto command = juce::ModifierKeys::commandModifier;
    switch (id)
    {
    case bpmSetting:
        info.setInfo("BPM Setting", {}, "General", 0);
        info.addDefaultKeypress('B', command);
        break;
    case connectDeviceCommand:
        info.setInfo("Connect", {}, "General", 0);
        info.addDefaultKeypress('c', command);
        info.setActive(deviceOpen);
        info.setTicked(deviceOpen && devicePlaying);
        break;
    case deviceSettings:
        info.setInfo("Device Settings", {}, "General", 0);
        info.addDefaultKeypress('d', command);
        info.setActive(deviceOpen);
        break;
    case versionInfo:
        info.setInfo("Version Info", {}, "General", 0);
        info.addDefaultKeypress('v', command);
        break;
    default:
        break;
    }
}

void MainHostWindow::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    auto* device = deviceManager.getCurrentAudioDevice();
    fillCommandInfo(id, info, device != nullptr, device != nullptr && device->isPlaying());
}

bool MainHostWindow::perform(const InvocationInfo& info)
{
    switch (info.commandID)
    {
    case bpmSetting:
        showBPMWindow();
        return true;
    case connectDeviceCommand:
    {
        auto* device = deviceManager.getCurrentAudioDevice();
        if (device != nullptr && device->isPlaying())
            disconnectDevice();
        else
            connectDevice();
        return true;
    }
    case deviceSettings:
        showAudioDeviceSettings();
        return true;
    case versionInfo:
        showVersionInfo();
        return true;
    default:
        return false;
    }
}

void MainHostWindow::showBPMWindow()
{
    if (bpmWindow == nullptr)
    {
        KPMTempo* tempo = graphComponent != nullptr ? &graphComponent->getPlayHead() : nullptr;
        bpmWindow = std::make_unique<BPMSettingWindow>(nodeInfo.pluginNode, tempo);
        bpmWindow->setBounds(bpmWindow->getBounds().withPosition(getPosition()));
        bpmWindow->setBackgroundColour(KPMHostLookAndFeel::windowTitlebarColor);
        if (commandManager != nullptr)
            bpmWindow->addKeyListener(commandManager->getKeyMappings());
    }
    bpmWindow->setVisible(true);
    bpmWindow->toFront(true);
}

void MainHostWindow::showAudioDeviceSettings()
{
    if (deviceManager.getCurrentAudioDevice() == nullptr)
        return;
    auto settings = std::make_unique<AudioDeviceSettingComponent>(deviceManager, nodeInfo);
    KPMDialogWindow::showModalDialog("Audio Device Settings", settings.get(), this,
                                     KPMHostLookAndFeel::windowTitlebarColor, true, false, false);
    settings.reset();
    if (nodeInfo.graph != nullptr)
        nodeInfo.graph->removeIllegalConnections();
}

void MainHostWindow::showVersionInfo()
{
    auto info = std::make_unique<VersionInfoComponent>();
    KPMDialogWindow::showModalDialog("Version Info", info.get(), this, KPMHostLookAndFeel::windowTitlebarColor, true,
                                     false, false);
}
