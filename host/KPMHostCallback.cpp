/*
 * Stands between a hosted plug-in and JUCE's callback: each request is first offered to
 * answerGeneralRequest and goes on only when that returns false. JUCE's callback is kept in one
 * atomic shared by all plug-ins, so the last one stored serves every instance. It is stored before
 * the plug-in's main entry is called, since a plug-in may call back from inside it. A request
 * arriving with none stored gets 0.
 */
#include "KPMHostCallback.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstring>

namespace KPMHosting
{
namespace
{
// The audioMaster request numbers of VST 2.4 that the host answers itself.
enum : std::int32_t
{
    requestVersion = 1,
    requestAutomationState = 24,
    requestVendorString = 32,
    requestProductString = 33,
    requestVendorVersion = 34,
    requestCanDo = 37
};

// Vendor and product buffers hold 64 bytes: at most 63 characters.
constexpr size_t maxNameChars = 63;

std::atomic<HostCallback> frameworkCallback{nullptr};

// The whole text must match, case included; null counts as an ability the host lacks.
bool canDo(const char* text)
{
    static constexpr const char* abilities[] = {"supplyIdle",      "sendVstEvents",    "sendVstMidiEvent",
                                                "sendVstTimeInfo", "receiveVstEvents", "receiveVstMidiEvent",
                                                "supportShell",    "shellCategory"};
    if (text == nullptr)
        return false;
    for (const char* ability : abilities)
        if (std::strcmp(ability, text) == 0)
            return true;
    return false;
}

std::intptr_t copyName(void* ptr, const juce::String& name)
{
    if (ptr == nullptr)
        return 0;
    // The size passed to JUCE includes the closing zero, 63 + 1 = 64 bytes, so a longer name is
    // cut and still terminated.
    name.copyToUTF8(static_cast<char*>(ptr), maxNameChars + 1);
    return 1;
}

juce::String productName()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        return app->getApplicationName();
    return hostProduct;
}

std::intptr_t hostCallback(void* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value, void* ptr,
                           float opt)
{
    std::intptr_t answer = 0;
    if (answerGeneralRequest(opcode, ptr, answer))
        return answer;
    // Loaded once, so the pointer tested is the pointer called.
    if (auto framework = frameworkCallback.load())
        return framework(effect, opcode, index, value, ptr, opt);
    return 0;
}
} // namespace

HostCallback hostCallbackOver(HostCallback framework) noexcept
{
    frameworkCallback = framework;
    return &hostCallback;
}

bool answerGeneralRequest(std::int32_t opcode, void* ptr, std::intptr_t& answer)
{
    switch (opcode)
    {
    case requestVersion:
        answer = 0x2400;
        return true;
    case requestAutomationState:
        answer = 1;
        return true;
    case requestVendorString:
        answer = copyName(ptr, hostVendor);
        return true;
    case requestProductString:
        answer = copyName(ptr, productName());
        return true;
    case requestVendorVersion:
        answer = 0x101;
        return true;
    case requestCanDo:
        // An unknown ability is answered with 0 and still counts as handled, so JUCE's callback is
        // not asked for a second opinion.
        answer = canDo(static_cast<const char*>(ptr)) ? 1 : 0;
        return true;
    default:
        return false;
    }
}
} // namespace KPMHosting
