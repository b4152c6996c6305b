/*
 * Drives the endpoint watcher, the driver's main loop and the ALSA sequencer from outside. The
 * folder tests create and remove files in a temporary folder, which the watcher or runDriver()
 * takes for endpoints coming and going; fake devices and a recording sequencer stand in for
 * hardware. The two program tests divide on /dev/snd/seq: one needs it absent and runs the driver
 * as a child process, the other needs it present and passes a note through ALSA, so one of them is
 * skipped on a given machine.
 */
#include "Driver.h"
#include "EndpointWatcher.h"
#include "FakeDevice.h"

#include "DevioEndpoints.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kpm::mididriver
{
namespace
{
namespace fs = std::filesystem;

class EndpointFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "kpm-endpoints-XXXXXX").string();
        // mkdtemp() replaces the X characters in place, so it needs a writable string, and that
        // string then holds the real path.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    // The temporary stream is closed at the end of its statement, so the file exists before the
    // full path is returned.
    std::string touch(const std::string& name)
    {
        std::ofstream(folder + "/" + name) << "";
        return folder + "/" + name;
    }

    std::string folder;
};

TEST_F(EndpointFolderTest, ReportsPresentEndpointsThenEachChange)
{
    std::vector<std::string> published, terminated;
    EndpointWatcher watcher(
        folder, [&](const std::string& e) { published.push_back(e); },
        [&](const std::string& e) { terminated.push_back(e); });
    std::string error;
    // Starting the watch before creating files is what lets the first endpoint turn up twice, in
    // the scan and in the queue.
    ASSERT_TRUE(watcher.start(error)) << error;

    const auto present = touch(devio::endpointName("A1"));
    // Neither this dot file nor the suffixed name below may be reported as an endpoint.
    touch(".lock");
    touch(devio::endpointName("A2") + ".part");
    const auto started = std::chrono::steady_clock::now();
    watcher.scan();
    EXPECT_GE(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(100));
    EXPECT_EQ(published, std::vector<std::string>{present});

    // The entry made before the scan is also in the watch's queue.
    published.clear();
    const auto later = touch(devio::endpointName("B2"));
    fs::remove(present);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The removal is the last change made, so once it is reported both creations should have been
    // too. The 100 ms poll timeout lets the deadline be checked even when nothing arrives.
    while (terminated.empty() && std::chrono::steady_clock::now() < deadline)
    {
        pollfd fd{watcher.fd(), POLLIN, 0};
        poll(&fd, 1, 100);
        watcher.dispatch();
    }
    // The first endpoint is expected again although scan() already reported it, so whoever
    // receives these callbacks must accept a repeated endpoint.
    EXPECT_EQ(published, (std::vector<std::string>{present, later}));
    EXPECT_EQ(terminated, std::vector<std::string>{present});
}

TEST_F(EndpointFolderTest, RunsUntilStoppedThenClosesEveryHandle)
{
    test::FakeDeviceApi api;
    test::RecordingSequencer sequencer;
    const auto first = devio::endpointName("A1");
    const auto second = devio::endpointName("B2");
    // Plugging only makes an open succeed; the driver learns of an endpoint from its file. The
    // fake knows endpoints by full path, hence the folder prefix.
    api.plug(folder + "/" + first);
    api.plug(folder + "/" + second);
    touch(first);
    int stop[2];
    ASSERT_EQ(pipe(stop), 0);

    auto run = std::async(std::launch::async, [&] { return runDriver(api, sequencer, folder, stop[0]); });
    const auto waitFor = [](const std::function<bool()>& done)
    {
        // Up to 500 waits of 10 ms give about five seconds, and the final call reports the state
        // after the last wait.
        for (int i = 0; i < 500 && !done(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return done();
    };
    // Waiting here makes sure the second endpoint appears while the driver is already running, not
    // during its start.
    EXPECT_TRUE(waitFor([&] { return sequencer.hasPort(); }));
    touch(second);
    EXPECT_TRUE(waitFor([&] { return api.openHandles() == 2; }));
    fs::remove(folder + "/" + first);
    fs::remove(folder + "/" + second);
    EXPECT_TRUE(waitFor([&] { return !sequencer.hasPort(); })) << "unplugged: the port goes";
    touch(second);
    EXPECT_TRUE(waitFor([&] { return sequencer.hasPort(); })) << "plugged again: the port returns";

    ASSERT_EQ(write(stop[1], "x", 1), 1);
    // get() blocks until runDriver() has returned, so the handle and port checks below see the
    // state after its shutdown.
    EXPECT_EQ(run.get(), 0);
    EXPECT_EQ(api.openHandles(), 0);
    EXPECT_FALSE(sequencer.hasPort());
    close(stop[0]);
    close(stop[1]);
}

TEST(DriverProgramTest, WithoutTheSequencerSaysSoAndFails)
{
    if (access("/dev/snd/seq", F_OK) == 0)
        GTEST_SKIP() << "this machine has /dev/snd/seq";
    int err[2];
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(err[1], STDERR_FILENO);
        execl(KPM_MIDIDRIVER_PATH, "OvixMIDIDriver", static_cast<char*>(nullptr));
        // Reached only if execl() fails; 127 cannot be confused with the expected status 1, and
        // _exit() skips the exit handlers inherited from the test process.
        _exit(127);
    }
    // A pipe reports end of file only when every write end is closed, so the read loop would never
    // finish if the parent kept this one.
    close(err[1]);
    std::string text;
    char buffer[256];
    ssize_t got = 0;
    while ((got = read(err[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(got));
    close(err[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_EQ(text, "ALSA sequencer not available\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

TEST(DriverProgramTest, SequencerSubscriberSeesThePort)
{
    if (access("/dev/snd/seq", F_OK) != 0)
        GTEST_SKIP() << "no /dev/snd/seq on this machine (the snd-seq kernel module is not loaded): "
                        "the port is tested against a recording sequencer only";
    AlsaSequencer sequencer;
    std::string error;
    ASSERT_TRUE(sequencer.open(error)) << error;
    ASSERT_TRUE(sequencer.createPort());

    snd_seq_t* reader = nullptr;
    ASSERT_EQ(snd_seq_open(&reader, "default", SND_SEQ_OPEN_INPUT, 0), 0);
    const int in = snd_seq_create_simple_port(reader, "reader", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
                                              SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(in, 0);
    ASSERT_EQ(snd_seq_connect_from(reader, in, sequencer.client(), portNumber), 0);

    snd_seq_port_info_t* info = nullptr;
    snd_seq_port_info_alloca(&info);
    ASSERT_EQ(snd_seq_get_any_port_info(reader, sequencer.client(), portNumber, info), 0);
    EXPECT_STREQ(snd_seq_port_info_get_name(info), portName);

    snd_seq_event_t note;
    snd_seq_ev_clear(&note);
    snd_seq_ev_set_noteon(&note, 0, 0x40, 0x7f);
    sequencer.send(note);
    snd_seq_event_t* got = nullptr;
    // The reader was opened in blocking mode, so this waits for the event. The event belongs to
    // the library and must be examined before the reader is closed.
    ASSERT_GE(snd_seq_event_input(reader, &got), 0);
    EXPECT_EQ(got->type, SND_SEQ_EVENT_NOTEON);
    EXPECT_EQ(got->data.note.note, 0x40);
    snd_seq_close(reader);
}
} // namespace
} // namespace kpm::mididriver
