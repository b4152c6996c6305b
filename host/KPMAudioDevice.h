#pragma once

// The host's audio devices: JUCE's JACK and ALSA devices, each reopened with
// new settings in a fixed order (stop and wait, change the rate only when
// it differs, the buffer size, confirm by polling) and with the host's error
// texts for a device that does not follow or lists nothing to choose from.
#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <map>
#include <memory>

// The rate each device of a type last ran at, by device name: a device
// object made anew for a reopen still knows what the hardware runs at.
using KPMDeviceRates = std::map<juce::String, double>;

// One device of an inner type, reopened by the host's rules.
class KPMReopenDevice : public juce::AudioIODevice
{
public:
    // rates: where this device's last rate is kept (none: only while open).
    explicit KPMReopenDevice(std::unique_ptr<juce::AudioIODevice> inner,
                             std::shared_ptr<KPMDeviceRates> rates = nullptr);
    ~KPMReopenDevice() override;

    // The error texts of a reopen.
    static constexpr const char* notChanged = "Couldn't change sample rate/buffer size";
    static constexpr const char* noRates = "Device has no available sample-rates";
    static constexpr const char* noSizes = "Device has no available buffer-sizes";
    // Waiting for the device: stop polls and their interval, confirm polls
    // and theirs (about 2 s and 3 s at most).
    static constexpr int stopPolls = 40, stopPollMs = 50, confirmPolls = 30, confirmPollMs = 100;

    // The reopen; empty on success, else the error text. Message thread.
    juce::String reopen(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                        double sampleRate, int bufferSize);

    juce::AudioIODevice& getInner() noexcept { return *inner; }

    juce::StringArray getOutputChannelNames() override { return inner->getOutputChannelNames(); }
    juce::StringArray getInputChannelNames() override { return inner->getInputChannelNames(); }
    juce::Array<double> getAvailableSampleRates() override { return inner->getAvailableSampleRates(); }
    juce::Array<int> getAvailableBufferSizes() override { return inner->getAvailableBufferSizes(); }
    int getDefaultBufferSize() override { return inner->getDefaultBufferSize(); }
    juce::String open(const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels, double sampleRate,
                      int bufferSize) override;
    void close() override;
    bool isOpen() override { return inner->isOpen(); }
    void start(juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return inner->isPlaying(); }
    juce::String getLastError() override { return lastError.isNotEmpty() ? lastError : inner->getLastError(); }
    int getCurrentBufferSizeSamples() override { return inner->getCurrentBufferSizeSamples(); }
    double getCurrentSampleRate() override { return inner->getCurrentSampleRate(); }
    int getCurrentBitDepth() override { return inner->getCurrentBitDepth(); }
    juce::BigInteger getActiveOutputChannels() const override { return inner->getActiveOutputChannels(); }
    juce::BigInteger getActiveInputChannels() const override { return inner->getActiveInputChannels(); }
    int getOutputLatencyInSamples() override { return inner->getOutputLatencyInSamples(); }
    int getInputLatencyInSamples() override { return inner->getInputLatencyInSamples(); }
    bool hasControlPanel() const override { return inner->hasControlPanel(); }
    bool showControlPanel() override { return inner->showControlPanel(); }
    bool setAudioPreprocessingEnabled(bool on) override { return inner->setAudioPreprocessingEnabled(on); }
    int getXRunCount() const noexcept override { return inner->getXRunCount(); }

private:
    // Hands the inner device's callbacks on with this device as theirs;
    // while a reopen runs the audio blocks are silent and reach no one.
    struct Relay : juce::AudioIODeviceCallback
    {
        void audioDeviceIOCallbackWithContext(const float* const* ins, int numIns, float* const* outs, int numOuts,
                                              int frames, const juce::AudioIODeviceCallbackContext&) override;
        void audioDeviceAboutToStart(juce::AudioIODevice*) override;
        void audioDeviceStopped() override;
        void audioDeviceError(const juce::String& message) override;

        KPMReopenDevice* owner = nullptr;
        juce::CriticalSection lock; // guards target
        juce::AudioIODeviceCallback* target = nullptr;
        std::atomic<bool> delivering{true};
        std::atomic<bool> started{false}; // the target heard of the start
    };

    void stopAndWait();
    // What the device runs at: its own rate while open, else the last one.
    double runningRate();

    std::unique_ptr<juce::AudioIODevice> inner;
    std::shared_ptr<KPMDeviceRates> rates;
    Relay relay;
    juce::String lastError;
};

// A device type whose devices are the inner type's, reopened by the host's
// rules; it keeps the inner type's name and device list.
class KPMReopenDeviceType : public juce::AudioIODeviceType, private juce::AudioIODeviceType::Listener
{
public:
    explicit KPMReopenDeviceType(std::unique_ptr<juce::AudioIODeviceType> inner);
    ~KPMReopenDeviceType() override;

    void scanForDevices() override { inner->scanForDevices(); }
    juce::StringArray getDeviceNames(bool wantInputNames) const override
    {
        return inner->getDeviceNames(wantInputNames);
    }
    int getDefaultDeviceIndex(bool forInput) const override { return inner->getDefaultDeviceIndex(forInput); }
    int getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return inner->hasSeparateInputsAndOutputs(); }
    juce::AudioIODevice* createDevice(const juce::String& outputName, const juce::String& inputName) override;

private:
    void audioDeviceListChanged() override { callDeviceChangeListeners(); }

    std::unique_ptr<juce::AudioIODeviceType> inner;
    std::shared_ptr<KPMDeviceRates> rates = std::make_shared<KPMDeviceRates>();
};

// The host's device manager: JUCE's device types, each reopening by the
// host's rules.
class KPMAudioDeviceManager : public juce::AudioDeviceManager
{
public:
    void createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types) override;
};
