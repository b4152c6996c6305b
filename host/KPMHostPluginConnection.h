#pragma once

// The host's end of the named pipe to the plug-in. The framing is JUCE's
// interprocess one (a 4-byte header 0xf2b49e2c, a 4-byte length, the bytes,
// little-endian), read here by a thread of our own so that a frame longer
// than any message of the link is refused before anything is allocated for it.
#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>

constexpr const char* PIPE_MES_HOST_INQUIRY_RECEIVED = "KPM_HOST_INQUIRY_RECEIVED";

class KPMHostPluginConnection
{
public:
    static constexpr juce::uint32 messageHeader = 0xf2b49e2c;
    static constexpr int maxMessageBytes = 64;

    KPMHostPluginConnection();
    virtual ~KPMHostPluginConnection();

    // Makes the pipe (mustNotExist: a pipe someone else left is not ours)
    // and starts reading it.
    bool createPipe(const juce::String& path);
    // Stops reading, closes the pipe, and drops every notification not yet
    // delivered. Safe to call more than once.
    void disconnect();
    bool sendMessage(const juce::MemoryBlock& message);

    // Set once the plug-in acknowledged the host's answer.
    std::atomic<bool> inquiryReceived{false};

    static int _deviceConnected(KPMHostPluginConnection* object);
    static int _deviceDisconnected(KPMHostPluginConnection* object);

protected:
    virtual void connectionMade() {}
    virtual void connectionLost() {}
    // Runs on the reader thread.
    virtual void messageReceived(const juce::MemoryBlock& message);
    // Run on the message thread.
    virtual void deviceConnected() = 0;
    virtual void deviceDisconnected() = 0;

private:
    class Reader;
    struct Token
    {
        std::atomic<KPMHostPluginConnection*> target;
    };

    juce::NamedPipe pipe;
    std::unique_ptr<Reader> reader;
    std::shared_ptr<Token> token;
    juce::CriticalSection writeLock;

    void post(int (*call)(KPMHostPluginConnection*));
    bool readFrame(juce::MemoryBlock& into);
    bool readExactly(void* into, int count);

    JUCE_DECLARE_NON_COPYABLE(KPMHostPluginConnection)
};
