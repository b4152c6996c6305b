#include "KPMHostPluginConnection.h"

#include <cstring>

namespace
{
constexpr const char* textDeviceConnected = "KPM_DEVICE_CONNECTED";
constexpr const char* textDeviceDisconnected = "KPM_DEVICE_DISCONNECTED";
constexpr const char* textInquiryRequest = "KPM_PLUGIN_HOST_INQUIRY_REQUEST";
constexpr const char* textIsKpmHost = "KPM_HOST_INQUIRY_IS_KPM_HOST";

juce::uint32 field32(const juce::uint8* b)
{
    return (juce::uint32)b[0] | ((juce::uint32)b[1] << 8) | ((juce::uint32)b[2] << 16) | ((juce::uint32)b[3] << 24);
}

void putField32(juce::uint8* b, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[i] = (juce::uint8)(v >> (8 * i));
}
} // namespace

class KPMHostPluginConnection::Reader : public juce::Thread
{
public:
    explicit Reader(KPMHostPluginConnection& o)
        : juce::Thread("KPM host pipe")
        , owner(o)
    {
    }

    void run() override
    {
        bool connected = false;
        while (!threadShouldExit())
        {
            juce::MemoryBlock message;
            if (!owner.readFrame(message))
            {
                if (connected)
                    owner.connectionLost();
                connected = false;
                // A refused frame or a peer gone: the pipe is read again for
                // the next plug-in instance after a pause.
                wait(20);
                continue;
            }
            if (!connected)
                owner.connectionMade();
            connected = true;
            owner.messageReceived(message);
        }
    }

private:
    KPMHostPluginConnection& owner;
};

KPMHostPluginConnection::KPMHostPluginConnection()
    : token(std::make_shared<Token>())
{
    token->target = this;
}

KPMHostPluginConnection::~KPMHostPluginConnection() { disconnect(); }

bool KPMHostPluginConnection::createPipe(const juce::String& path)
{
    disconnect();
    if (path.isEmpty() || !pipe.createNewPipe(path, true))
        return false;
    token = std::make_shared<Token>();
    token->target = this;
    reader = std::make_unique<Reader>(*this);
    reader->startThread();
    return true;
}

void KPMHostPluginConnection::disconnect()
{
    token->target = nullptr;
    if (reader != nullptr)
        reader->signalThreadShouldExit();
    // Closing wakes a read that waits for the peer.
    pipe.close();
    if (reader != nullptr)
        reader->stopThread(4000);
    reader.reset();
}

bool KPMHostPluginConnection::readExactly(void* into, int count)
{
    // The pipe's read end never sees an end of file; the read returns -1
    // only when the pipe is closed.
    return pipe.read(into, count, -1) == count;
}

bool KPMHostPluginConnection::readFrame(juce::MemoryBlock& into)
{
    juce::uint8 head[8];
    if (!readExactly(head, 8))
        return false;
    const auto length = field32(head + 4);
    if (field32(head) != messageHeader || length == 0 || length > (juce::uint32)maxMessageBytes)
    {
        // Not a frame of the link: what waits behind it is dropped, so the
        // next frame starts clean.
        char skipped[256];
        while (pipe.read(skipped, 1, 20) == 1)
        {
        }
        return false;
    }
    into.setSize(length);
    return readExactly(into.getData(), (int)length);
}

bool KPMHostPluginConnection::sendMessage(const juce::MemoryBlock& message)
{
    juce::MemoryBlock frame(8 + message.getSize());
    auto* b = static_cast<juce::uint8*>(frame.getData());
    putField32(b, messageHeader);
    putField32(b + 4, (juce::uint32)message.getSize());
    std::memcpy(b + 8, message.getData(), message.getSize());
    const juce::ScopedLock sl(writeLock);
    return pipe.write(frame.getData(), (int)frame.getSize(), 1000) == (int)frame.getSize();
}

void KPMHostPluginConnection::post(int (*call)(KPMHostPluginConnection*))
{
    // Posted without waiting: the message thread may itself be waiting for
    // this thread to end. The token tells whether the target still lives.
    juce::MessageManager::callAsync(
        [t = token, call]
        {
            if (auto* target = t->target.load())
                call(target);
        });
}

void KPMHostPluginConnection::messageReceived(const juce::MemoryBlock& message)
{
    const auto* bytes = static_cast<const char*>(message.getData());
    const auto text = juce::String::fromUTF8(bytes, (int)strnlen(bytes, message.getSize()));
    if (text == textDeviceConnected)
        post(&_deviceConnected);
    else if (text == textDeviceDisconnected)
        post(&_deviceDisconnected);
    else if (text == textInquiryRequest)
        sendMessage(juce::MemoryBlock(textIsKpmHost, std::strlen(textIsKpmHost) + 1));
    else if (text == PIPE_MES_HOST_INQUIRY_RECEIVED)
        inquiryReceived = true;
}

int KPMHostPluginConnection::_deviceConnected(KPMHostPluginConnection* object)
{
    if (object != nullptr)
        object->deviceConnected();
    return 0;
}

int KPMHostPluginConnection::_deviceDisconnected(KPMHostPluginConnection* object)
{
    if (object != nullptr)
        object->deviceDisconnected();
    return 0;
}
