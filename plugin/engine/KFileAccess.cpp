#include "KFileAccess.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace KFileAccess
{
namespace
{
constexpr const char* temporaryTag = "_temp";
constexpr const char* temporaryExtension = ".part";

// Closes on every path out, so an early return never leaks a descriptor.
struct Descriptor
{
    explicit Descriptor(int d)
        : fd(d)
    {
    }
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int fd;
};

bool sameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool writeAll(int fd, const void* data, std::size_t size)
{
    const auto* p = static_cast<const char*>(data);

    while (size > 0)
    {
        const auto n = ::write(fd, p, size);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        p += n;
        size -= (std::size_t)n;
    }

    return true;
}

// A live save holds a lock on its temporary until it is renamed; one that
// nobody holds was left by a save that died in its window.
void removeStaleTemporaries(const std::string& folder)
{
    DIR* listing = ::opendir(folder.c_str());

    if (listing == nullptr)
        return;

    while (const auto* entry = ::readdir(listing))
    {
        if (!isTemporaryName(juce::String::fromUTF8(entry->d_name)))
            continue;

        const auto path = folder + "/" + entry->d_name;
        Descriptor candidate(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {
        }, named{};

        if (candidate.fd >= 0 && ::flock(candidate.fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(candidate.fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) && ::lstat(path.c_str(), &named) == 0 && sameFile(opened, named))
            ::unlink(path.c_str());
    }

    ::closedir(listing);
}

// A new locked temporary beside target; -1 when none could be made.
int makeTemporary(const std::string& folder, const std::string& name, mode_t mode, std::string& path)
{
    juce::Random random;

    for (int attempt = 0; attempt < 16; ++attempt)
    {
        path = folder + "/." + name + temporaryTag +
               juce::String::toHexString(random.nextInt() & 0x7fffffff).toStdString() + temporaryExtension;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);

        if (fd < 0)
        {
            if (errno == EEXIST)
                continue;
            return -1;
        }

        // Between the create and the lock another save's sweep may have
        // taken the file for a stale one; then the name is no longer ours.
        struct stat opened
        {
        }, named{};

        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            sameFile(opened, named))
            return fd;

        ::close(fd);
    }

    return -1;
}
} // namespace

ReadStatus readUserFile(const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out)
{
    out.reset();

    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a
    // writer for ever. It changes nothing for a regular file.
    Descriptor in(::open(file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));

    if (in.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadStatus::missing : ReadStatus::unreadable;

    // Checked on what was opened, not on the name, so no swap between the
    // check and the read can slip a device in.
    struct stat info
    {
    };

    if (::fstat(in.fd, &info) != 0)
        return ReadStatus::unreadable;

    if (!S_ISREG(info.st_mode))
        return ReadStatus::notRegular;

    if ((std::uint64_t)info.st_size > maxBytes)
        return ReadStatus::tooLarge;

    // The size is only a hint: the file may grow while it is read, and the
    // byte past the limit is what tells.
    juce::MemoryBlock data;
    std::size_t total = 0;
    data.setSize(juce::jmin((std::size_t)info.st_size, maxBytes) + 1);

    for (;;)
    {
        if (total == data.getSize())
            data.setSize(juce::jmin(data.getSize() * 2, maxBytes + 1));

        const auto n = ::read(in.fd, static_cast<char*>(data.getData()) + total, data.getSize() - total);

        if (n < 0 && errno == EINTR)
            continue;

        if (n < 0)
            return ReadStatus::unreadable;

        if (n == 0)
            break;

        total += (std::size_t)n;

        if (total > maxBytes)
            return ReadStatus::tooLarge;
    }

    data.setSize(total);
    out = std::move(data);
    return ReadStatus::ok;
}

juce::String describe(ReadStatus status, const juce::File& file)
{
    const auto path = file.getFullPathName();

    switch (status)
    {
    case ReadStatus::ok:
        return {};
    case ReadStatus::missing:
        return path + " does not exist";
    case ReadStatus::notRegular:
        return path + " is not a regular file";
    case ReadStatus::tooLarge:
        return path + " is too large";
    case ReadStatus::unreadable:
        break;
    }

    return path + " cannot be read";
}

bool isTemporaryName(const juce::String& fileName)
{
    if (!fileName.startsWithChar('.') || !fileName.endsWith(temporaryExtension))
        return false;

    const auto stem = fileName.dropLastCharacters((int)std::strlen(temporaryExtension));
    const auto tag = stem.lastIndexOf(temporaryTag);

    if (tag < 2)
        return false;

    const auto digits = stem.substring(tag + (int)std::strlen(temporaryTag));
    return digits.isNotEmpty() && digits.length() <= 8 && digits.containsOnly("0123456789abcdef");
}

bool replaceContent(const juce::File& file, const void* data, std::size_t size)
{
    std::string target = file.getFullPathName().toStdString();
    struct stat existing
    {
    };
    bool replacing = false;

    if (::lstat(target.c_str(), &existing) == 0)
    {
        // Saving into a link means saving into what it points at; replacing
        // the link itself would leave the real file behind with old content.
        if (S_ISLNK(existing.st_mode))
        {
            char* real = ::realpath(target.c_str(), nullptr);

            if (real == nullptr)
                return false; // a link to nothing: there is no file to save into

            target = real;
            std::free(real);
        }

        if (::stat(target.c_str(), &existing) != 0 || !S_ISREG(existing.st_mode))
            return false;

        replacing = true;
    }
    else if (errno != ENOENT || !file.getParentDirectory().createDirectory().wasOk())
        return false; // a missing folder is made: without an installed one to copy, the user's starts empty

    const auto slash = target.find_last_of('/');
    const auto folder = slash == 0 ? std::string("/") : target.substr(0, slash);
    const auto name = target.substr(slash + 1);

    removeStaleTemporaries(folder);

    // A file that is replaced starts private and then takes the old one's
    // mode; a new one gets what the user's umask gives any new file.
    std::string temporary;
    Descriptor out(makeTemporary(folder, name, replacing ? 0600 : 0666, temporary));

    if (out.fd < 0)
        return false;

    bool ok = writeAll(out.fd, data, size);

    if (ok && replacing)
    {
        // Another owner can only be kept by a user allowed to give files
        // away; the group at least where the user belongs to it.
        if (::fchown(out.fd, existing.st_uid, existing.st_gid) != 0)
            (void)!::fchown(out.fd, (uid_t)-1, existing.st_gid);

        ok = ::fchmod(out.fd, existing.st_mode & 07777) == 0;
    }

    // The rename must never publish data that is still only in the cache.
    ok = ok && ::fsync(out.fd) == 0 && std::rename(temporary.c_str(), target.c_str()) == 0;

    if (!ok)
    {
        ::unlink(temporary.c_str());
        return false;
    }

    Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));

    if (directory.fd >= 0)
        ::fsync(directory.fd);

    return true;
}
} // namespace KFileAccess
