#include "KPMVersionInfo.h"

#include "DVVSAPI.h"
#include "DeviceIds.h"
#include "KPMResource.h"

#include <cstring>

juce::String KPMVersionInfo::hostVersion;
juce::String KPMVersionInfo::pluginVersion;
juce::String KPMVersionInfo::driverVersion;
juce::String KPMVersionInfo::mpuVersion;
juce::String KPMVersionInfo::usbDeviceVersion;

namespace
{
constexpr juce::uint8 VendorSysExIdReq[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
constexpr juce::uint8 VendorSysExIdReply[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x02, kpm::devio::kManufacturerId};
constexpr juce::uint8 VendorSysExHead[3] = {0xF0, kpm::devio::kManufacturerId, 0x7F};
constexpr const char* noDetection = "No Detection";

juce::CriticalSection& mpuLock()
{
    static juce::CriticalSection lock;
    return lock;
}
} // namespace

juce::String KPMVersionInfo::usbVersionText(unsigned value)
{
    const unsigned e = (value >> 4) & 0xF;
    const unsigned m = (value >> 12) & 0xF;
    const auto text = "v" + juce::String(m) + ".0.0";
    if (e == 0)
        return text;
    if (e == 1)
        return "LE " + text;
    return {};
}

juce::String KPMVersionInfo::identityVersion(const juce::uint8* b, size_t n)
{
    if (n >= 3 && std::memcmp(b, VendorSysExHead, 3) == 0)
        return {};
    if (n < 15 || std::memcmp(b, VendorSysExIdReply, 6) != 0 || (b[6] != 0x48 && b[6] != 0x49))
        return {};
    for (int i = 11; i <= 13; ++i)
        if (b[i] > 9)
            return {};
    return juce::String::formatted("v%c.%c.%c", '0' + b[11], '0' + b[12], '0' + b[13]);
}

juce::String KPMVersionInfo::getMpuVersion()
{
    const juce::ScopedLock sl(mpuLock());
    return mpuVersion;
}

void VendorIOCallback(void* handle, void*)
{
    juce::uint8 data[128];
    size_t length = sizeof data;
    if (DVVSAPI_recv_sysex(handle, &length, data) != 0)
        return;
    const auto version = KPMVersionInfo::identityVersion(data, length);
    if (version.isEmpty())
        return;
    const juce::ScopedLock sl(mpuLock());
    KPMVersionInfo::mpuVersion = version;
}

void KPMVersionInfo::updateDeviceVersionInfo()
{
    void* handle = DVVSAPI_create(&VendorIOCallback, nullptr);
    if (handle == nullptr)
    {
        const juce::ScopedLock sl(mpuLock());
        driverVersion = mpuVersion = usbDeviceVersion = noDetection;
        return;
    }
    // The driver's text, with a terminator of our own past its 64 bytes.
    char text[65] = {};
    driverVersion = DVVSAPI_get_info(handle, 1, text) == 0 ? juce::String::fromUTF8(text) : juce::String(noDetection);

    std::uint16_t value = 0;
    usbDeviceVersion = DVVSAPI_get_info(handle, 2, &value) == 0 ? usbVersionText(value) : juce::String(noDetection);

    for (int send = 1; send <= 4; ++send)
    {
        DVVSAPI_send_sysex(handle, (int)sizeof VendorSysExIdReq, VendorSysExIdReq);
        juce::Thread::sleep(10);
        if (send < 4 && getMpuVersion().isNotEmpty())
            break;
    }
    DVVSAPI_destroy(handle);
}

VersionInfoComponent::VersionInfoComponent()
    : background(KPMResource::loadImage(0))
    , homePage("OVIX Home Page", juce::URL("https://www.ovix.example/"))
{
    setSize(background != nullptr ? background->getWidth() : 446,
            background != nullptr ? background->getHeight() : 281);
    homePage.setBounds(310, 260, 150, 18);
    homePage.setColour(juce::HyperlinkButton::textColourId, juce::Colours::white);
    addAndMakeVisible(homePage);
}

VersionInfoComponent::~VersionInfoComponent() = default;

void VersionInfoComponent::paint(juce::Graphics& g)
{
    if (background != nullptr)
        g.drawImageAt(*background, 0, 0);
    g.setColour(juce::Colours::white);
    g.setFont(juce::Font(12.5f, juce::Font::plain));
    struct Row
    {
        juce::String text;
        int x, y, w, h;
    };
    const Row rows[] = {
        {"Host version:", 100, 208, 80, 14},
        {"Plugin version:", 100, 225, 80, 14},
        {KPMVersionInfo::hostVersion, 184, 208, 55, 14},
        {KPMVersionInfo::pluginVersion, 184, 225, 50, 14},
        {"Driver version:", 243, 208, 100, 14},
        {"System version:", 243, 225, 100, 14},
        {"USB Device version:", 243, 244, 105, 14},
        {KPMVersionInfo::driverVersion, 355, 208, 70, 14},
        {KPMVersionInfo::getMpuVersion(), 355, 225, 70, 14},
        {KPMVersionInfo::usbDeviceVersion, 355, 244, 70, 14},
    };
    for (const auto& r : rows)
        g.drawText(r.text, r.x, r.y, r.w, r.h, juce::Justification::centredLeft, true);
}
