#pragma once

// Where the standalone host's pipe to the plug-in lives. The folder is
// private to the user and the name carries the host's process id: the
// plug-in runs inside that process, so only the host that loaded it matches,
// and no other local user can open or create the pipe.
#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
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
// Every frame: this 32-bit magic, the 32-bit payload length (both
// little-endian), then the payload — JUCE's InterprocessConnection framing,
// which the standalone host's end speaks.
constexpr std::uint32_t frameMagic = 0xf2b49e2c;
constexpr std::size_t headerSize = 8;

// $XDG_RUNTIME_DIR/OVIX-KPM, or /tmp/OVIX-KPM-<uid> without it; made with
// mode 0700 when create is set. Empty when the folder is not a directory of
// this user's that only this user can enter (a link, another owner, wider
// rights), so nothing is put where others could reach it; problem, when
// given, then says what is wrong with the folder.
juce::String privateFolder(bool create, juce::String* problem = nullptr);

// The full pipe name for the host process; empty without a private folder.
juce::String pipePath(pid_t hostProcess, bool createFolder);

// The text with its terminating zero byte, as the link sends it.
juce::MemoryBlock payloadOf(const char* text);

// True when the payload is exactly the text and its terminating zero.
bool payloadIs(const juce::MemoryBlock& payload, const char* text);

// The header of a frame carrying the payload.
std::array<std::uint8_t, headerSize> headerFor(std::size_t payloadSize);

// The payload length a received header announces; nothing when the magic is
// wrong or the length is over maxPayload, so no frame is ever sized by what
// the other end claims.
std::optional<std::size_t> payloadLength(const std::uint8_t (&header)[headerSize]);
} // namespace HostPipe

// The plug-in's end of the pipe: the connection made to the pipe the host
// created, a thread that reads the frames and hands each payload over on
// that thread. A frame with a wrong magic or a length over the limit ends
// the connection before anything of it is stored: the other end is not the
// host.
class HostPipeLink : private juce::Thread
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // Once the connection is open, before anything is read.
        virtual void connectionMade() = 0;
        virtual void messageReceived(const juce::MemoryBlock& payload) = 0;
        // When the other end closed the link or broke the framing; not after
        // disconnect().
        virtual void connectionLost() = 0;
    };

    explicit HostPipeLink(Listener& listener);
    ~HostPipeLink() override;

    // Opens the existing pipe within the timeout; ends any earlier connection.
    bool connect(const juce::String& path, int timeoutMs);
    void disconnect();
    bool isConnected() const { return connected.load(); }
    // False without a connection or when the frame could not be written.
    bool send(const juce::MemoryBlock& payload);

private:
    void run() override;
    bool readExactly(void* into, std::size_t size);

    Listener& listener;
    std::unique_ptr<juce::NamedPipe> pipe;
    juce::CriticalSection writeLock;
    std::atomic<bool> connected{false};
    int sendTimeoutMs = 100;
};
