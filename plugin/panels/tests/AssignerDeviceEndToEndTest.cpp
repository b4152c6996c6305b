// The assignment tab in the editor on a running instance, with the simulated
// K3.8v as the interface: a pressed switch lights its LED in the picture, the
// pedal tilts, and calibration runs on the simulator's answers.
#include "EditorTestSupport.h"
#include "GuiMain.h"
#include "KDialog.h"
#include "KpmJuce_PedalCalibrationDlg.h"
#include "SectionAssigner.h"
#include "assigner/tests/AssignerTestSupport.h"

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

// Runs one full path from a simulated interface to the editor's picture and back. A child process
// is spawned with pipes on its standard input and output: commands typed into one pipe act as the
// player's hands, and the lines read from the other show what reached the device. The message loop
// is pumped between reads, because the instance and the panel handle the device's reports there.
// The simulator has to be running before the instance is prepared, and expected lines must be
// awaited in the order they are printed. The calibration part runs from a timer, since the call
// that opens the dialog returns only when the dialog is done.
extern char** environ;

using namespace AssignerTest;

namespace
{
using namespace std::chrono_literals;

// One run of kpm-devsim; its output is awaited with the message loop
// running, so the instance goes on handling what the interface reports.
class Simulator
{
public:
    // A failed pipe or spawn does not throw. It leaves pid at -1, so running() is what a test must
    // check before it types or expects anything.
    explicit Simulator(const std::string& model)
    {
        int in[2], out[2];
        // Close-on-exec keeps the parent's pipe ends out of the child. The dup2 actions below
        // create descriptors 0 and 1 without that flag, so just those two survive the exec.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        const std::string program = KPM_DEVSIM_PATH;
        std::vector<std::string> args = {program, "--model", model, "--serial", "panel"};
        std::vector<char*> argv;
        // argv points into the strings of args, so args must not change or go away before
        // posix_spawn has returned. The list ends with the null pointer that exec requires.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        // The parent drops the child's ends. If it kept the write end of the output pipe, read
        // would never report end of file after the simulator exits.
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
        // The guard matters because kill with -1 would signal every process the user may signal.
        // waitpid then reaps the child, so no zombie is left behind.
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

    // Returns void because ASSERT_EQ needs a void function. A short write counts as a failure,
    // since the simulator would get half a command.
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
            // Complete lines are taken from the buffer before the deadline is looked at. Lines
            // that do not match are lost for later calls, while those after the match stay
            // buffered for the next call. With "A", "B", "C" waiting, expect("B") drops A and
            // keeps C.
            for (std::size_t end; (end = buffer.find('\n')) != std::string::npos;)
            {
                const std::string line = buffer.substr(0, end);
                buffer.erase(0, end + 1);
                if (line == wanted)
                    return true;
            }
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Pumping and polling alternate in slices of about 2 ms, so neither the message loop
            // nor the pipe starves the other.
            ProcessorTest::pump(2);
            pollfd fd{output, POLLIN, 0};
            if (::poll(&fd, 1, 2) <= 0)
                continue;
            char chunk[256];
            const ssize_t got = ::read(output, chunk, sizeof chunk);
            // End of file means that the simulator has gone, so waiting out the limit would be
            // pointless.
            if (got <= 0)
                return false;
            // A chunk may end in the middle of a line. That part stays in the buffer until its
            // newline arrives.
            buffer.append(chunk, static_cast<std::size_t>(got));
        }
    }

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    std::string buffer;
};

// Starts the action once a dialog is showing. The caller goes on to open the dialog, whose own
// message loop then fires this timer. The waiter lives on the heap and deletes itself after the
// action; if no dialog ever shows, it goes on polling.
void whenRunning(std::function<void(KDialogWindow&)> action)
{
    struct Waiter : juce::Timer
    {
        std::function<void(KDialogWindow&)> act;
        void timerCallback() override
        {
            const auto running = KDialogWindow::running();
            if (running.isEmpty() || !running.getLast()->isShowing())
                return;
            // Stopped before the action, because the action pumps messages and a live timer would
            // enter this callback again.
            stopTimer();
            act(*running.getLast());
            delete this;
        }
    };
    auto* w = new Waiter();
    w->act = std::move(action);
    w->startTimer(10);
}

class PanelOnDevice : public AssignerInstance
{
};

TEST_F(PanelOnDevice, SwitchPedalAndCalibrationThroughTheSimulatedK38v)
{
    kpmtest::prepareDisplay();
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    Simulator device("second");
    ASSERT_TRUE(device.running());
    prepare();
    ASSERT_TRUE(device.expect("initial information request")) << "the interface was identified";
    ASSERT_TRUE(pumpUntil([&] { return assigner().getConnectedMachine() == Assigner::machineK38v; }));
    loadChain({"Drive_01"});
    TypeLib* drive = item(0);

    GuiMain window(*dsp, &controller(), true);
    auto* panel = window.getSectionAssigner();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(panel->getShownMachine()->GetType(), 1);
    EXPECT_TRUE(panel->getButton(SectionAssigner::calibrationButton)->isVisible());

    // SWITCH 1 latches the drive's first parameter; the row hears of it from
    // the engine.
    assigner().SetNewAssign(drive, 1, false, 2, 1, 1);
    // Each control takes six rows, a header and five slots, so slot 1 of control 2 is row 2 * 6 +
    // 1 = 13.
    auto* row = dynamic_cast<KpmJuce_UICtrl_Param*>(panel->getShownMachine()->getParamList()->getRow(13));
    EXPECT_TRUE(pumpUntil([&] { return row->isAssigned(); }));
    auto* surface = panel->getShownMachine()->getSurface();
    device.type("switch 1 on");
    EXPECT_TRUE(device.expect("LED 0 on"));
    EXPECT_TRUE(pumpUntil([&] { return surface->getSwitch(1)->isLit(); })) << "the picture's LED follows";
    device.type("switch 1 off");
    // A light that must stay on gives no event to wait for, so the test allows 50 ms in which a
    // wrong change could arrive.
    ProcessorTest::pump(50);
    EXPECT_TRUE(surface->getSwitch(1)->isLit()) << "latched";

    // The pedal tilts.
    device.type("pedal 127");
    EXPECT_TRUE(pumpUntil([&] { return surface->getPedal()->getFrameIndex() == 1; }));
    device.type("pedal 64");
    EXPECT_TRUE(pumpUntil([&] { return surface->getPedal()->getFrameIndex() == 9; }));

    // Calibration: a range too small, then a good one.
    bool ran = false;
    // Registered before the dialog is opened, since StartPedalCaribration does not return until
    // the dialog is finished. That also keeps the captured locals alive while the action runs.
    whenRunning(
        [&](KDialogWindow&)
        {
            ran = true;
            auto* dialog = panel->getCalibrationDialog();
            ASSERT_NE(dialog, nullptr);
            auto click = [dialog](int b) { dialog->buttonClicked(dialog->getButton(b)); };
            EXPECT_TRUE(device.expect("calibration start"));
            // Typed before the first step is confirmed, so it applies to this round. The second
            // round is expected to give a good range without another command.
            device.type("calibration ng");
            click(KpmJuce_PedalCalibrationDlg::step1OK);
            EXPECT_TRUE(device.expect("calibration min"));
            EXPECT_TRUE(
                pumpUntil([&] { return dialog->getButton(KpmJuce_PedalCalibrationDlg::step2OK)->isVisible(); }));
            click(KpmJuce_PedalCalibrationDlg::step2OK);
            EXPECT_TRUE(device.expect("calibration max"));
            EXPECT_TRUE(
                pumpUntil([&] { return dialog->getButton(KpmJuce_PedalCalibrationDlg::step3OK)->isVisible(); }));
            EXPECT_FALSE(dialog->isRangeGood());
            // Confirming a bad range leads back to the first step instead of closing, so step1OK
            // can be clicked again at once.
            click(KpmJuce_PedalCalibrationDlg::step3OK);
            click(KpmJuce_PedalCalibrationDlg::step1OK);
            EXPECT_TRUE(device.expect("calibration min"));
            EXPECT_TRUE(pumpUntil([&] { return dialog->getStep() == 1; }));
            click(KpmJuce_PedalCalibrationDlg::step2OK);
            EXPECT_TRUE(device.expect("calibration max"));
            EXPECT_TRUE(pumpUntil([&] { return dialog->isRangeGood(); }));
            click(KpmJuce_PedalCalibrationDlg::step3OK);
        });
    panel->StartPedalCaribration();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(device.expect("calibration exit"));
    EXPECT_EQ(panel->getCalibrationDialog(), nullptr);
}
} // namespace
