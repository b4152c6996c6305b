// The plug-in's end of the pipe to the standalone host: the frames on the
// wire, refusal of frames that are not the host's, and who can reach the pipe.
#include "HostPipe.h"
#include "ProcessorTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <mutex>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ProcessorTest;

namespace
{
class RecordingListener : public HostPipeLink::Listener
{
public:
    void connectionMade() override { made = true; }
    void messageReceived(const juce::MemoryBlock& payload) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        payloads.push_back(payload);
        changed.notify_all();
    }
    void connectionLost() override
    {
        const std::lock_guard<std::mutex> guard(lock);
        lost = true;
        changed.notify_all();
    }

    bool waitFor(const std::function<bool()>& condition)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(5), condition);
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<juce::MemoryBlock> payloads;
    bool made = false;
    bool lost = false;
};

// The standalone host's end as JUCE's own connection speaks it.
class JuceHost : public juce::InterprocessConnection
{
public:
    JuceHost()
        : juce::InterprocessConnection(false, HostPipe::frameMagic)
    {
    }
    ~JuceHost() override { disconnect(); }
    void connectionMade() override {}
    void connectionLost() override {}
    void messageReceived(const juce::MemoryBlock& message) override
    {
        const std::lock_guard<std::mutex> guard(lock);
        heard.push_back(message);
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::vector<juce::MemoryBlock> heard;
};

juce::String scratchPipe(const char* name)
{
    const auto folder = HostPipe::privateFolder(true);
    return folder.isEmpty() ? juce::String() : folder + "/" + name + "." + juce::String((int)getpid());
}

void removePipe(const juce::String& path)
{
    juce::File(path + "_in").deleteFile();
    juce::File(path + "_out").deleteFile();
}

TEST(HostPipeFrames, TheHeaderIsJucesAndOnlyLengthsUpToTheLimitPass)
{
    const auto header = HostPipe::headerFor(32);
    const std::uint8_t expected[] = {0x2c, 0x9e, 0xb4, 0xf2, 32, 0, 0, 0};
    EXPECT_EQ(std::memcmp(header.data(), expected, sizeof expected), 0);

    struct Case
    {
        std::uint32_t magic, length;
        bool accepted;
    };
    const Case cases[] = {
        {HostPipe::frameMagic, 0, true},
        {HostPipe::frameMagic, 32, true},
        {HostPipe::frameMagic, 64, true},
        {HostPipe::frameMagic, 65, false},
        {HostPipe::frameMagic, 0x7fffffff, false},
        {HostPipe::frameMagic, 0xffffffff, false},
        {0x2c9eb4f2, 32, false},
        {0, 0, false},
    };
    for (const auto& each : cases)
    {
        std::uint8_t bytes[HostPipe::headerSize];
        for (int i = 0; i < 4; ++i)
        {
            bytes[i] = (std::uint8_t)(each.magic >> (8 * i));
            bytes[4 + i] = (std::uint8_t)(each.length >> (8 * i));
        }
        const auto length = HostPipe::payloadLength(bytes);
        EXPECT_EQ(length.has_value(), each.accepted) << std::hex << each.magic << " " << each.length;
        if (length.has_value())
        {
            EXPECT_EQ(*length, each.length);
        }
    }
}

// JUCE's InterprocessConnection on the host's side hears the plug-in's
// frames and is heard by it: the bytes on the wire are the same.
TEST(HostPipeFrames, JucesConnectionAndTheLinkUnderstandEachOther)
{
    const auto path = scratchPipe("KPM_PIPE_TEST");
    ASSERT_TRUE(path.isNotEmpty());
    JuceHost host;
    ASSERT_TRUE(host.createPipe(path, -1, true));

    RecordingListener plugin;
    HostPipeLink link(plugin);
    ASSERT_TRUE(link.connect(path, 100));
    EXPECT_TRUE(plugin.made);
    EXPECT_TRUE(link.send(HostPipe::payloadOf(HostPipe::inquiryRequest)));
    {
        std::unique_lock<std::mutex> guard(host.lock);
        ASSERT_TRUE(host.changed.wait_for(guard, std::chrono::seconds(5), [&] { return !host.heard.empty(); }));
        EXPECT_TRUE(HostPipe::payloadIs(host.heard[0], HostPipe::inquiryRequest));
    }
    ASSERT_TRUE(host.sendMessage(HostPipe::payloadOf(HostPipe::isKpmHost)));
    ASSERT_TRUE(plugin.waitFor([&] { return !plugin.payloads.empty(); }));
    EXPECT_TRUE(HostPipe::payloadIs(plugin.payloads[0], HostPipe::isKpmHost));
    EXPECT_TRUE(link.isConnected());

    link.disconnect();
    EXPECT_FALSE(link.isConnected());
    EXPECT_FALSE(plugin.lost);
    EXPECT_FALSE(link.send(HostPipe::payloadOf(HostPipe::inquiryReceived)));
    host.disconnect();
    removePipe(path);
}

// A frame whose header is not the host's ends the link at once: nothing of
// it and nothing after it is handed over, and sends fail from then on.
TEST(HostPipeFrames, AFrameThatIsNotTheHostsEndsTheLink)
{
    struct Case
    {
        const char* what;
        std::uint32_t magic, length;
    };
    const Case cases[] = {
        {"a length of 2 GiB", HostPipe::frameMagic, 0x7fffffff},
        {"one byte over the limit", HostPipe::frameMagic, 65},
        {"another magic", 0x12345678, 4},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        const auto path = scratchPipe("KPM_PIPE_TEST");
        ASSERT_TRUE(path.isNotEmpty());
        juce::NamedPipe host;
        ASSERT_TRUE(host.createNewPipe(path, true));

        RecordingListener plugin;
        HostPipeLink link(plugin);
        ASSERT_TRUE(link.connect(path, 100));

        std::uint8_t bad[HostPipe::headerSize];
        for (int i = 0; i < 4; ++i)
        {
            bad[i] = (std::uint8_t)(each.magic >> (8 * i));
            bad[4 + i] = (std::uint8_t)(each.length >> (8 * i));
        }
        juce::MemoryBlock wire(bad, sizeof bad);
        wire.append("KPM_", 4);
        const auto next = HostPipe::payloadOf(HostPipe::isKpmHost);
        const auto header = HostPipe::headerFor(next.getSize());
        wire.append(header.data(), header.size());
        wire.append(next.getData(), next.getSize());
        ASSERT_EQ(host.write(wire.getData(), (int)wire.getSize(), 3000), (int)wire.getSize());

        ASSERT_TRUE(plugin.waitFor([&] { return plugin.lost; }));
        EXPECT_TRUE(plugin.payloads.empty());
        EXPECT_FALSE(link.isConnected());
        EXPECT_FALSE(link.send(HostPipe::payloadOf(HostPipe::inquiryReceived)));
        link.disconnect();
        host.close();
        removePipe(path);
    }
}

// What keeps the pipe to the host. The folder is 0700: a process of another
// user can neither open the host's pipe nor put one beside it — although
// everyone may read the pipe's own files, as JUCE makes them, and would read
// them anywhere else (the control case). A process of the same user cannot
// be kept out (it may as well attach a debugger); the plug-in answers only
// the pipe named for the process it runs in, so a pipe another process
// offers is never taken for the host.
TEST(HostPipeAccess, AnotherUsersProcessCannotOpenThePipe)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to start a process of another user";
    const auto path = HostPipe::pipePath(getpid(), true);
    ASSERT_TRUE(path.isNotEmpty());
    juce::NamedPipe host;
    ASSERT_TRUE(host.createNewPipe(path, true));

    // The control: the same kind of pipe in a folder others may enter.
    char open[] = "/tmp/kpm-pipe-control-XXXXXX";
    ASSERT_NE(mkdtemp(open), nullptr);
    chmod(open, 0755);
    const juce::String controlPath = juce::String(open) + "/" + HostPipe::baseName;
    juce::NamedPipe control;
    ASSERT_TRUE(control.createNewPipe(controlPath, true));

    const std::string hostIn = (path + "_in").toStdString();
    const std::string hostOut = (path + "_out").toStdString();
    const std::string beside =
        (juce::File(path).getParentDirectory().getFullPathName() + "/" + HostPipe::baseName + ".1_in").toStdString();
    const std::string controlIn = (controlPath + "_in").toStdString();

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        // Only system calls from here on: the parent runs threads.
        const gid_t nobody = 65534;
        if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
            _exit(10);
        int refused = 0;
        for (const auto* name : {hostIn.c_str(), hostOut.c_str()})
        {
            const int fd = ::open(name, O_RDONLY | O_NONBLOCK);
            if (fd < 0 && errno == EACCES)
                ++refused;
            else if (fd >= 0)
                ::close(fd);
        }
        if (mkfifo(beside.c_str(), 0666) != 0 && errno == EACCES)
            ++refused;
        const int reached = ::open(controlIn.c_str(), O_RDONLY | O_NONBLOCK);
        _exit(refused == 3 && reached >= 0 ? 0 : 20 + refused);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10: could not change user; 20 + n: only n of 3 refused or the control "
                                         "was refused";

    host.close();
    control.close();
    removePipe(path);
    juce::File(open).deleteRecursively();
}

TEST(HostPipeAccess, APipeOfferedByAnotherProcessIsNotTakenForTheHost)
{
    // Another process of the same user offers pipes under its own name and
    // under the bare name, each with the host's answer already waiting in it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const auto folder = HostPipe::privateFolder(true);
    ASSERT_TRUE(folder.isNotEmpty());
    const juce::String bare = folder + "/" + HostPipe::baseName;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        bool made = true;
        const std::string own = (bare + "." + juce::String((int)getpid())).toStdString();
        for (const std::string& path : {own, bare.toStdString()})
        {
            const std::string in = path + "_in", out = path + "_out";
            made = made && mkfifo(in.c_str(), 0600) == 0 && mkfifo(out.c_str(), 0600) == 0;
            const int writer = made ? ::open(in.c_str(), O_RDWR | O_NONBLOCK) : -1;
            const auto header = HostPipe::headerFor(std::strlen(HostPipe::isKpmHost) + 1);
            made = made && writer >= 0 && ::write(writer, header.data(), header.size()) == (ssize_t)header.size() &&
                   ::write(writer, HostPipe::isKpmHost, std::strlen(HostPipe::isKpmHost) + 1) > 0;
        }
        const char flag = made ? 1 : 0;
        (void)::write(ready[1], &flag, 1);
        pause();
        _exit(0);
    }
    char flag = 0;
    ASSERT_EQ(read(ready[0], &flag, 1), 1);
    if (flag == 1)
    {
        DspMain dsp;
        ASSERT_TRUE(dsp._initIfNot());
        pump(200);
        EXPECT_FALSE(dsp.isPipeConnected());
        EXPECT_FALSE(dsp.isInsideOwnHost());
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    removePipe(bare + "." + juce::String((int)child));
    removePipe(bare);
    close(ready[0]);
    close(ready[1]);
    EXPECT_EQ(flag, 1) << "the other process could not offer its pipes";
}
} // namespace
