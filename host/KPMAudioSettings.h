#pragma once

// The audio device settings dialog (device page, routing page), the
// buffer-size dialog it opens, their look, and the device reopen they share.
#include "FilterGraph.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

// Closes the open device and opens it again with the size and rate; a
// refused size falls back to the old one. Stores the size it ends with as
// the preferred one; a device that was stopped is stopped again.
void setDeviceSetting(juce::AudioDeviceManager& deviceManager, int bufferSize, double sampleRate);

// The latency text of a count of samples at a rate, in the format given;
// empty while the rate is not above 0 (no server, no device).
juce::String latencyText(const char* format, double samples, double sampleRate);

class AudioSettingLookAndFeel : public juce::LookAndFeel_V2
{
public:
    void drawComboBox(juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY, int buttonW,
                      int buttonH, juce::ComboBox&) override;
    void drawPopupMenuBackground(juce::Graphics&, int width, int height) override;
    void drawPopupMenuUpDownArrow(juce::Graphics&, int, int, bool) override {}
    void drawPopupMenuItem(juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                           bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                           const juce::String& shortcutKeyText, const juce::Drawable* icon,
                           const juce::Colour* textColour) override;
    void getIdealPopupMenuItemSize(const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                   int& idealWidth, int& idealHeight) override;
    juce::Label* createSliderTextBox(juce::Slider&) override;

    // The dialog's and the slider's objects, each made on first use.
    static AudioSettingLookAndFeel& forDialog();
    static AudioSettingLookAndFeel& forSlider();
};

// Draws its pressed image while held down or toggled on.
class ToggleImageButton : public juce::Button
{
public:
    ToggleImageButton(const juce::String& name, std::unique_ptr<juce::Image> normal,
                      std::unique_ptr<juce::Image> pressed);
    void paintButton(juce::Graphics&, bool isMouseOver, bool isButtonDown) override;

private:
    std::unique_ptr<juce::Image> normal, pressed;
};

class BufferSizeSlider : public juce::Slider
{
public:
    enum ScaleMode
    {
        linearScale = 0,
        squareRootScale = 1,
        log2Scale = 2
    };

    // sizes: ascending; current: the device's size now.
    BufferSizeSlider(int scaleMode, const juce::Array<int>& sizes, int current);

    juce::String getTextFromValue(double position) override;
    double getValueFromText(const juce::String& text) override;

    // The offered size nearest the position; with fewer than two sizes
    // offered, the size the device had.
    int snap(double position) const;
    double positionOf(double size) const;
    static double log2(double x);
    // The device's sizes up to the first above 4096, ascending.
    static juce::Array<int> offeredSizes(const juce::Array<int>& deviceSizes);

    virtual void sliderDragEnded() {}

    const juce::Array<int>& getBufferSizes() const noexcept { return bufferSizes; }
    // A choice exists only with two sizes or more.
    bool hasChoice() const noexcept { return bufferSizes.size() >= 2; }

private:
    int scaleMode;
    juce::Array<int> bufferSizes;
    int fixedSize;
};

class AudioBufferSizeSettingComponent : public juce::Component,
                                        private juce::Slider::Listener,
                                        private juce::Button::Listener,
                                        private juce::ComponentListener
{
public:
    explicit AudioBufferSizeSettingComponent(juce::AudioDeviceManager& deviceManager);
    ~AudioBufferSizeSettingComponent() override;

    void paint(juce::Graphics&) override;
    void updateLatency();

    BufferSizeSlider& getSlider() noexcept { return *slider; }
    juce::Label& getLatencyLabel() noexcept { return latencyValue; }
    juce::Button& getCloseButton() noexcept { return close; }

    void sliderValueChanged(juce::Slider*) override;
    void sliderDragEnded(juce::Slider*) override;

private:
    juce::AudioDeviceManager& deviceManager;
    juce::Array<int> bufferSizes;
    juce::Label bufferSizeCaption{"buffer size", "Buffer Size"};
    std::unique_ptr<BufferSizeSlider> slider;
    juce::Label latencyCaption{{}, "Latency"};
    juce::Label latencyValue{{}, "---"};
    juce::ImageButton close{"Close Button"};

    void showLatencyOf(int size);
    void buttonClicked(juce::Button*) override;
    void componentBroughtToFront(juce::Component&) override {}
    void componentVisibilityChanged(juce::Component&) override {}
};

class AudioDeviceSettingComponent : public juce::Component,
                                    private juce::ComboBox::Listener,
                                    private juce::Button::Listener,
                                    private juce::ChangeListener,
                                    private juce::ComponentListener,
                                    private juce::Timer
{
public:
    AudioDeviceSettingComponent(juce::AudioDeviceManager& deviceManager, const PluginHostNodeInfo& nodeInfo);
    ~AudioDeviceSettingComponent() override;

    void paint(juce::Graphics&) override;
    void updateLatencyDisplay();

    // The controls, for the dialog's users and its tests.
    juce::Button& getControlPanelButton() noexcept { return *controlPanel; }
    juce::Label& getDeviceNameLabel() noexcept { return deviceName; }
    juce::ComboBox& getSampleRateBox() noexcept { return sampleRate; }
    juce::Label& getInputLatencyLabel() noexcept { return inputLatency; }
    juce::Label& getOutputLatencyLabel() noexcept { return outputLatency; }
    // Rows: plug-in input 1, input 2, output 1, output 2.
    juce::ComboBox& getRoutingBox(int row) noexcept { return *routing[(size_t)row]; }
    int getRoutedChannel(int row) const noexcept { return routedChannel[(size_t)row]; }
    juce::Button& getDeviceButton() noexcept { return *deviceButton; }
    juce::Button& getRoutingButton() noexcept { return *routingButton; }
    juce::Button& getCloseButton() noexcept { return *closeButton; }
    int getPage() const noexcept { return page; }

    void comboBoxChanged(juce::ComboBox*) override;
    void buttonClicked(juce::Button*) override;

private:
    FilterGraph* graph;
    juce::AudioProcessorGraph::Node::Ptr pluginNode, audioInputNode, audioOutputNode;
    juce::AudioDeviceManager& deviceManager;
    int page = 0;
    std::unique_ptr<juce::Image> deviceBackground, routingBackground;
    std::unique_ptr<juce::ImageButton> controlPanel;
    juce::Label deviceName{"Output Device"};
    juce::ComboBox sampleRate{"combo"};
    juce::Label inputLatency, outputLatency;
    std::unique_ptr<ToggleImageButton> deviceButton, routingButton;
    std::unique_ptr<juce::ImageButton> closeButton;
    std::array<std::unique_ptr<juce::ComboBox>, 4> routing;
    std::array<int, 4> routedChannel{{-1, -1, -1, -1}};
    bool listening = false;

    void pageChanged();
    void fillRouting();
    void changeRoute(int row);
    void connect(int row, int deviceChannel, bool add);
    void runBufferSizeDialog();
    void timerCallback() override { updateLatencyDisplay(); }
    void changeListenerCallback(juce::ChangeBroadcaster*) override {}
    void componentVisibilityChanged(juce::Component&) override;
    void componentBroughtToFront(juce::Component&) override {}
};

// The buffer-size dialog while it is up; null otherwise.
extern AudioBufferSizeSettingComponent* pAudioBufferSizeSettingComponent;
