// The simulated second interface drives a running instance: its switches step
// the patch, bypass and tap a delay's time, its pedal moves a parameter, and
// the lamps it prints follow.
#include "AssignerTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace AssignerTest;

namespace
{
using namespace std::chrono_literals;

// One run of kpm-devsim; the message loop runs while its output is awaited,
// so the instance goes on handling what the interface reports.
class Simulator
{
public:
    explicit Simulator(const std::string& model)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string program = KPM_DEVSIM_PATH;
        std::vector<std::string> args = {program, "--model", model, "--serial", "assigner"};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input = in[1];
        output = out[0];
    }

    ~Simulator()
    {
        if (input >= 0)
            ::close(input);
        if (pid > 0)
        {
            ::kill(pid, SIGTERM);
            int status = 0;
            ::waitpid(pid, &status, 0);
        }
        if (output >= 0)
            ::close(output);
    }

    bool running() const { return pid > 0; }

    void type(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits for an output line that is exactly this text, skipping others.
    bool expect(const std::string& wanted, std::chrono::milliseconds limit = 5s)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;)
            {
                const std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                if (line == wanted)
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            ProcessorTest::pump(2);
            pollfd fd{output, POLLIN, 0};
            if (::poll(&fd, 1, 2) <= 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(output, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffer;
};

class AssignerDeviceTest : public AssignerInstance
{
};

TEST_F(AssignerDeviceTest, SwitchesAndPedalOfTheSecondInterfaceActAndItsLampsFollow)
{
    Simulator device("second");
    ASSERT_TRUE(device.running());
    prepare();
    ASSERT_TRUE(device.expect("initial information request")) << "the interface was identified";
    auto* io = MultiInstance::getVendorIO();
    ASSERT_NE(io, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return assigner().getConnectedMachine() == Assigner::machineK38v; }));

    loadChain({"Drive_01", "DelayFx_02"});
    TypeLib* drive = item(0);
    TypeLib* delay = item(1);
    const int time = parameterNamed(*delay, "Time");
    ASSERT_GE(time, 0);
    const int driveMax = drive->getPrmMaxInt(1);
    ASSERT_GT(driveMax, 0);

    auto& a = assigner();
    setFunctions({{1, -1}, {6, -1}, {8, -1}, {8, -1}, {8, -1}}, {8, -1}, true);
    a.SetNewAssign(drive, 1, false, 0, 1, 1);   // the pedal
    a.SetNewAssign(delay, time, true, 4, 1, 1); // switch 3 taps

    device.type("pedal 127");
    EXPECT_TRUE(pumpUntil([&] { return drive->getPrm(1, true) == driveMax; }));
    device.type("pedal 0");
    EXPECT_TRUE(pumpUntil([&] { return drive->getPrm(1, true) == 0; }));
    EXPECT_EQ(dsp->getHostParameter(8), 0.0f) << "the pedal is shown to the host";

    // Two taps 300 ms apart set the delay's time; each blinks lamp 3.
    const float before = delay->getCurrentValue(time);
    device.type("switch 3 on");
    EXPECT_TRUE(device.expect("LED 2 on"));
    EXPECT_TRUE(device.expect("LED 2 off"));
    ProcessorTest::pump(300);
    device.type("switch 3 on");
    EXPECT_TRUE(device.expect("LED 2 on"));
    EXPECT_TRUE(device.expect("LED 2 off"));
    EXPECT_TRUE(pumpUntil([&] { return delay->getCurrentValue(time) != before; }));

    // Switch 2 latches bypass; its lamp stays lit through the release.
    device.type("switch 2 on");
    EXPECT_TRUE(device.expect("LED 1 on"));
    EXPECT_EQ(controller().DirectCall(64, 0, 0, 0, nullptr), 1);
    device.type("switch 2 off");
    device.type("switch 2 on");
    EXPECT_TRUE(device.expect("LED 1 off"));
    EXPECT_EQ(controller().DirectCall(64, 0, 0, 0, nullptr), 0);

    // Switch 1 steps to the next patch, lit while it is held.
    ASSERT_EQ(dsp->getPatchIndex(), 0);
    device.type("switch 1 on");
    EXPECT_TRUE(device.expect("LED 0 on"));
    EXPECT_TRUE(pumpUntil([&] { return dsp->getPatchIndex() == 1; }));
    device.type("switch 1 off");
    EXPECT_TRUE(device.expect("LED 0 off"));
}
} // namespace
