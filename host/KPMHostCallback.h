#pragma once

// The host's answers to a hosted VST plug-in's general requests (its version,
// maker, product and what it can do). JUCE's VST hosting hands the plug-in
// its own callback, whose answers are JUCE's; this header is read before
// JUCE's hosting is compiled for the host, so that the plug-in's main entry
// receives hostCallbackOver(JUCE's callback) instead: the general requests
// are answered here and every other one goes on to JUCE's callback, which
// keeps the instance's own answers (time information, rate, block size,
// automation, idle, window size).
#include <cstdint>

namespace KPMHosting
{
using HostCallback = std::intptr_t (*)(void* effect, std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt);

// The callback to hand to a plug-in's main entry; framework answers what the
// host does not answer itself. Any thread.
HostCallback hostCallbackOver(HostCallback framework) noexcept;

// The host's answer to one general request, or false (answer untouched)
// when the request is not one of them. ptr: the request's buffer or text.
bool answerGeneralRequest(std::int32_t opcode, void* ptr, std::intptr_t& answer);

// The maker's name the host gives as its vendor string.
constexpr const char* hostVendor = "OVIX";
// The product string when no application object names the host.
constexpr const char* hostProduct = "KPM Plug-in Host";
} // namespace KPMHosting

// JUCE's customisation point for calling a plug-in's main entry.
#define JUCE_VST_WRAPPER_INVOKE_MAIN                                                                                   \
    effect = module->moduleMain(                                                                                       \
        (Vst2::audioMasterCallback)KPMHosting::hostCallbackOver((KPMHosting::HostCallback)&audioMaster));
