#pragma once

// Where the standalone host's pipe to the plug-in lives. The folder is
// private to the user and the name carries the host's process id: the
// plug-in runs inside that process, so only the host that loaded it matches,
// and no other local user can open or create the pipe.
#include <juce_core/juce_core.h>

#include <sys/types.h>

namespace HostPipe
{
constexpr const char* baseName = "KPM_HOST_PLUGIN_CONNECTION";
constexpr const char* inquiryRequest = "KPM_PLUGIN_HOST_INQUIRY_REQUEST";
constexpr const char* isKpmHost = "KPM_HOST_INQUIRY_IS_KPM_HOST";
constexpr const char* inquiryReceived = "KPM_HOST_INQUIRY_RECEIVED";
constexpr const char* deviceConnected = "KPM_DEVICE_CONNECTED";
constexpr const char* deviceDisconnected = "KPM_DEVICE_DISCONNECTED";
// No message of the link is longer; a longer frame is not ours.
constexpr std::size_t maxPayload = 64;

// $XDG_RUNTIME_DIR/OVIX-KPM, or /tmp/OVIX-KPM-<uid> without it; made with
// mode 0700 when create is set. Empty when the folder is not a directory of
// this user's that only this user can enter (a link, another owner, wider
// rights), so nothing is put where others could reach it.
juce::String privateFolder(bool create);

// The full pipe name for the host process; empty without a private folder.
juce::String pipePath(pid_t hostProcess, bool createFolder);

// The text with its terminating zero byte, as the link sends it.
juce::MemoryBlock payloadOf(const char* text);

// True when the payload is exactly the text and its terminating zero.
bool payloadIs(const juce::MemoryBlock& payload, const char* text);
} // namespace HostPipe
