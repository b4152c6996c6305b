#include "HostPipe.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace HostPipe
{
juce::String privateFolder(bool create, juce::String* problem)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const juce::String folder = runtime != nullptr && juce::File::isAbsolutePath(runtime)
                                    ? juce::String(runtime) + "/OVIX-KPM"
                                    : "/tmp/OVIX-KPM-" + juce::String((int)getuid());
    const int made = create ? mkdir(folder.toRawUTF8(), 0700) : 0;
    const int madeError = errno;

    struct stat info
    {
    };
    juce::String wrong;
    if (lstat(folder.toRawUTF8(), &info) != 0)
        wrong = create && made != 0 ? "it cannot be made (" + juce::String(std::strerror(madeError)) + ")"
                                    : juce::String("it does not exist");
    else if (S_ISLNK(info.st_mode))
        wrong = "it is a symbolic link";
    else if (!S_ISDIR(info.st_mode))
        wrong = "it is not a folder";
    else if (info.st_uid != getuid())
        wrong = "it belongs to another user (uid " + juce::String((int)info.st_uid) + ")";
    else if ((info.st_mode & 0077) != 0)
        wrong =
            "other users can reach it (mode " + juce::String::formatted("%03o", (unsigned)(info.st_mode & 0777)) + ")";

    if (wrong.isEmpty())
        return folder;
    if (problem != nullptr)
        *problem = folder + ": " + wrong;
    return {};
}

juce::String pipePath(pid_t hostProcess, bool createFolder)
{
    const auto folder = privateFolder(createFolder);
    if (folder.isEmpty())
        return {};
    return folder + "/" + baseName + "." + juce::String((int)hostProcess);
}

juce::MemoryBlock payloadOf(const char* text) { return juce::MemoryBlock(text, std::strlen(text) + 1); }

bool payloadIs(const juce::MemoryBlock& payload, const char* text)
{
    const auto length = std::strlen(text) + 1;
    return payload.getSize() == length && std::memcmp(payload.getData(), text, length) == 0;
}

namespace
{
void put32(std::uint8_t* at, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = (std::uint8_t)(value >> (8 * i));
}

std::uint32_t get32(const std::uint8_t* at)
{
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= (std::uint32_t)at[i] << (8 * i);
    return value;
}
} // namespace

std::array<std::uint8_t, headerSize> headerFor(std::size_t payloadSize)
{
    std::array<std::uint8_t, headerSize> header{};
    put32(header.data(), frameMagic);
    put32(header.data() + 4, (std::uint32_t)payloadSize);
    return header;
}

std::optional<std::size_t> payloadLength(const std::uint8_t (&header)[headerSize])
{
    if (get32(header) != frameMagic)
        return std::nullopt;
    const std::uint32_t length = get32(header + 4);
    if (length > maxPayload)
        return std::nullopt;
    return (std::size_t)length;
}
} // namespace HostPipe

HostPipeLink::HostPipeLink(Listener& owner)
    : juce::Thread("KPM host pipe")
    , listener(owner)
{
}

HostPipeLink::~HostPipeLink() { disconnect(); }

bool HostPipeLink::connect(const juce::String& path, int timeoutMs)
{
    disconnect();
    auto opened = std::make_unique<juce::NamedPipe>();
    if (!opened->openExisting(path))
        return false;
    {
        const juce::ScopedLock sl(writeLock);
        pipe = std::move(opened);
        sendTimeoutMs = timeoutMs;
    }
    connected = true;
    listener.connectionMade();
    startThread();
    return true;
}

void HostPipeLink::disconnect()
{
    connected = false;
    signalThreadShouldExit();
    {
        // Wakes the reader; the pipe object itself stays until it has ended.
        const juce::ScopedLock sl(writeLock);
        if (pipe != nullptr)
            pipe->close();
    }
    stopThread(-1);
    const juce::ScopedLock sl(writeLock);
    pipe.reset();
}

bool HostPipeLink::send(const juce::MemoryBlock& payload)
{
    const juce::ScopedLock sl(writeLock);
    if (!connected.load() || pipe == nullptr)
        return false;
    const auto header = HostPipe::headerFor(payload.getSize());
    juce::MemoryBlock frame(header.data(), header.size());
    frame.append(payload.getData(), payload.getSize());
    return pipe->write(frame.getData(), (int)frame.getSize(), sendTimeoutMs) == (int)frame.getSize();
}

bool HostPipeLink::readExactly(void* into, std::size_t size)
{
    // The pipe is closed only by disconnect(), which waits for this thread
    // before the object goes.
    return size == 0 || pipe->read(into, (int)size, -1) == (int)size;
}

void HostPipeLink::run()
{
    std::uint8_t header[HostPipe::headerSize];
    std::array<std::uint8_t, HostPipe::maxPayload> payload{};
    while (!threadShouldExit())
    {
        if (!readExactly(header, sizeof header))
            break;
        const auto length = HostPipe::payloadLength(header);
        if (!length.has_value() || !readExactly(payload.data(), *length))
            break;
        // An empty frame carries no message.
        if (*length > 0 && !threadShouldExit())
            listener.messageReceived(juce::MemoryBlock(payload.data(), *length));
    }
    // A refused or broken link stays closed: sends fail from now on.
    connected = false;
    if (!threadShouldExit())
        listener.connectionLost();
}
