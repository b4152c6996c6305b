#pragma once

// One run of kpm-devsim for the device tests: its input is what the
// interface's user does, its output the lines it reports. Started is plugged
// in; end of input unplugs the interface and ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

class DevsimRun
{
public:
    DevsimRun(const std::string& model, const std::string& serial)
    {
        int in[2], out[2];
        // Close-on-exec, so a later simulator does not hold this one's input open.
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string program = KPM_DEVSIM_PATH;
        std::vector<std::string> args = {program, "--model", model, "--serial", serial};
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        output_ = out[0];
    }

    ~DevsimRun()
    {
        if (pid_ > 0)
            ::kill(pid_, SIGTERM);
        unplug();
        if (output_ >= 0)
            ::close(output_);
    }

    DevsimRun(const DevsimRun&) = delete;
    DevsimRun& operator=(const DevsimRun&) = delete;

    bool running() const { return pid_ > 0; }

    void type(const std::string& line)
    {
        const std::string text = line + "\n";
        ASSERT_EQ(::write(input_, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }

    // Waits for an output line that `matches` accepts, skipping others. With
    // `idle`, that runs between short waits (a message loop to keep going);
    // without, the wait is for output alone.
    bool awaitLine(const std::function<bool(const std::string&)>& matches, std::chrono::milliseconds limit,
                   const std::function<void()>& idle = {})
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;)
        {
            for (std::size_t end; (end = buffer_.find('\n')) != std::string::npos;)
            {
                const std::string line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                if (matches(line))
                    return true;
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return false;
            if (idle)
                idle();
            pollfd fd{output_, POLLIN, 0};
            const int ready = ::poll(&fd, 1, idle ? 2 : static_cast<int>(left.count()));
            if (ready <= 0 && idle)
                continue;
            if (ready <= 0)
                return false;
            char chunk[256];
            const ssize_t got = ::read(output_, chunk, sizeof chunk);
            if (got <= 0)
                return false;
            buffer_.append(chunk, static_cast<std::size_t>(got));
        }
    }

    // End of input unplugs the interface and ends the program.
    void unplug()
    {
        if (input_ >= 0)
            ::close(input_);
        input_ = -1;
        if (pid_ > 0)
        {
            int status = 0;
            ::waitpid(pid_, &status, 0);
            pid_ = -1;
        }
    }

private:
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::string buffer_;
};
