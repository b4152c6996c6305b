/*
 * Runs the uninstaller's privileged command and stops the driver before its files go. The run
 * forks with two pipes: one carries the child's output line by line to the sink, the other tells
 * the parent whether execve worked. The stop reads a pid file, checks through /proc that the pid
 * belongs to the wanted program, sends SIGTERM and polls until it ends. Apart from a process that
 * outlives the wait, each early exit there counts as nothing to stop.
 */
#include "System.h"

#include "PidFile.h"

#include <cerrno>
#include <chrono>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kpm::uninstall
{
namespace
{
// The pointers borrow from `texts`, which must outlive the result unchanged; execve needs the
// closing null.
std::vector<char*> pointers(const std::vector<std::string>& texts)
{
    std::vector<char*> out;
    for (const auto& text : texts)
        out.push_back(const_cast<char*>(text.c_str()));
    out.push_back(nullptr);
    return out;
}

// Reads to end of file even without a sink, so the writer never blocks on a full pipe. "a\nb"
// gives "a" during the loop and "b" after it.
void copyLines(int fd, const LineSink& out)
{
    std::string pending;
    char buffer[1024];
    ssize_t got = 0;
    while ((got = read(fd, buffer, sizeof buffer)) != 0)
    {
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end = 0;
        while ((end = pending.find('\n')) != std::string::npos)
        {
            if (out)
                out(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty() && out)
        out(pending);
}

// Gone, or a zombie that only waits for its parent.
bool hasEnded(pid_t pid)
{
    const int fd = open(("/proc/" + std::to_string(pid) + "/stat").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return true;
    // Zeroed and read one byte short, so the text stays terminated.
    char text[512] = {};
    const auto got = read(fd, text, sizeof text - 1);
    close(fd);
    // The state follows the command name, which ends with the last ')'.
    const char* paren = got > 0 ? std::strrchr(text, ')') : nullptr;
    return paren == nullptr || (paren[1] == ' ' && paren[2] == 'Z');
}

// pkexec's answers when the authentication was dismissed or failed.
constexpr int pkexecDismissed = 126;
constexpr int pkexecNotAuthorized = 127;
} // namespace

RunOutcome PkexecRunner::run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                             const LineSink& out)
{
    RunOutcome outcome;
    if (argv.empty())
        return outcome;

    int output[2];
    int execFailed[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        return outcome;
    if (pipe2(execFailed, O_CLOEXEC) != 0)
    {
        close(output[0]);
        close(output[1]);
        return outcome;
    }

    // Built before the fork, so the child has only system calls left to make.
    auto args = pointers(argv);
    auto environment = pointers(env);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], STDOUT_FILENO);
        execve(args[0], args.data(), environment.data());
        const int error = errno;
        (void)!write(execFailed[1], &error, sizeof error);
        _exit(127);
    }
    // The parent must drop its write ends, or its reads below would never see end of file.
    close(output[1]);
    close(execFailed[1]);
    if (child < 0)
    {
        close(output[0]);
        close(execFailed[0]);
        return outcome;
    }

    int error = 0;
    // A successful execve closes the pipe and read gives 0; a failed one delivers a whole int.
    const bool started = read(execFailed[0], &error, sizeof error) != static_cast<ssize_t>(sizeof error);
    close(execFailed[0]);
    if (started)
        copyLines(output[0], out);
    close(output[0]);

    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    if (!started)
        return outcome;

    // A death by signal 15 becomes 143, clear of the two pkexec answers.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    outcome.kind = outcome.status == pkexecDismissed || outcome.status == pkexecNotAuthorized
                       ? RunOutcome::Kind::refused
                       : RunOutcome::Kind::exited;
    return outcome;
}

bool stopRunningDriver(const std::string& runtimeFolder, const std::string& driverProgram)
{
    const auto pidFile = mididriver::pidFilePath(runtimeFolder);
    if (pidFile.empty())
        return true;
    const int fd = open(pidFile.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return true;
    char text[32] = {};
    const auto got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return true;

    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    // Pid 1, zero and negatives are turned away: kill would take the last two as process groups.
    // "12x" fails on the character after the number.
    if (pid <= 1 || pid > INT_MAX || (*end != '\n' && *end != 0))
        return true;

    // The pid may have been reused since the driver wrote it: signal only a
    // process that runs the driver's own program.
    char program[PATH_MAX];
    char wanted[PATH_MAX];
    const auto length = readlink(("/proc/" + std::to_string(pid) + "/exe").c_str(), program, sizeof program - 1);
    if (length <= 0 || realpath(driverProgram.c_str(), wanted) == nullptr)
        return true;
    // readlink adds no terminator; the buffer kept one byte for it.
    program[length] = 0;
    if (std::strcmp(program, wanted) != 0)
        return true;

    if (kill(static_cast<pid_t>(pid), SIGTERM) != 0)
        return true;
    // 200 rounds of 10 ms: about two seconds.
    for (int waited = 0; waited < 200; ++waited)
    {
        if (hasEnded(static_cast<pid_t>(pid)))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}
} // namespace kpm::uninstall
