#pragma once

// The five version texts the host shows, and the query that fills the
// device's three.
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

struct KPMVersionInfo
{
    static juce::String hostVersion;
    static juce::String pluginVersion;
    static juce::String driverVersion;
    static juce::String mpuVersion;
    static juce::String usbDeviceVersion;

    // Asks the driver and the interface; at most four identity requests.
    static void updateDeviceVersionInfo();

    // The USB device text of the driver's 16-bit device value.
    static juce::String usbVersionText(unsigned value);
    // The system version of an identity reply; empty when the bytes are not
    // one (another message, too short, another family, digits out of 0-9).
    static juce::String identityVersion(const juce::uint8* bytes, size_t count);
    // The system version under its lock.
    static juce::String getMpuVersion();
};

// The vendor device API's receive callback: reads the identity reply.
void VendorIOCallback(void* handle, void* userData);

class VersionInfoComponent : public juce::Component
{
public:
    VersionInfoComponent();
    ~VersionInfoComponent() override;
    void paint(juce::Graphics& g) override;

private:
    std::unique_ptr<juce::Image> background;
    juce::HyperlinkButton homePage;
};
