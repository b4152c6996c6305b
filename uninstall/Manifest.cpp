/*
 * Reads manifests, turns their lines into checked entries and removes those entries without
 * passing through a link. Checks, removals and existence tests reach an entry through openHolder,
 * which descends folder by folder from a root and yields a descriptor for the folder holding the
 * last component; the caller then acts on that name relative to the descriptor. Checking and
 * removing walk separately, so a folder replaced by a link in between is skipped, not followed.
 */
#include "Manifest.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace kpm::uninstall
{
namespace
{
// A manifest names a few hundred files at most; a larger one is not ours.
constexpr std::size_t maxManifestBytes = 1 << 20;

// Callers treat the two failures differently: missing passes the checks and counts as gone, while
// blocked refuses the run in checkEntries and counts as still there in entryExists.
enum class Walk
{
    reached,
    missing, // a folder on the way does not exist: the entry is gone
    blocked  // a link or a non-folder on the way
};

// Opens the folder that holds parts.back(), starting at root and following
// no link: not in the root's own last component, not on the way.
Walk openHolder(const std::string& root, const std::vector<std::string>& parts, int& fd)
{
    fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Walk::missing : Walk::blocked;

    // Stops before the last component: for {"lib", "x", "a.so"} it opens "lib", then "x", and
    // leaves "a.so" to the caller.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
    {
        const int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // Saved first, because close may overwrite errno.
        const int error = errno;
        close(fd);
        fd = next;
        if (fd < 0)
            return error == ENOENT ? Walk::missing : Walk::blocked;
    }
    return Walk::reached;
}

bool isBelow(const std::string& root, const std::string& path)
{
    // The separator test keeps "/opt/abc" out of the root "/opt/a", and the size test keeps out
    // "/opt/a/", which names nothing below it.
    return !root.empty() && path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
           path[root.size()] == '/';
}

std::vector<std::string> partsBelow(const std::string& root, const std::string& path)
{
    std::vector<std::string> parts;
    // The remainder still starts with the separator, as in "/bin/x", so it splits like an absolute
    // path. The result can be ignored because the caller has already split the whole line
    // successfully.
    splitAbsolute(path.substr(root.size()), parts);
    return parts;
}
} // namespace

// The text is both the manifest's file name and the argument that kpm-remove compares literally,
// so the two uses must stay in step.
const char* kindName(Kind kind) { return kind == Kind::plugin ? "plugin" : "driver"; }

Kind otherKind(Kind kind) { return kind == Kind::plugin ? Kind::driver : Kind::plugin; }

std::string manifestPath(const std::string& installFolder, Kind kind)
{
    return installFolder + "/uninstall/" + kindName(kind) + ".manifest";
}

bool readManifest(const std::string& path, ManifestText& out, std::string& error)
{
    out = {};
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        if (errno == ENOENT)
            return true;
        error = path + ": " + std::strerror(errno);
        return false;
    }

    std::string text;
    char buffer[4096];
    ssize_t got = 0;
    // The size test bounds memory: text can pass the limit by at most one buffer, which is enough
    // for the check below to see it.
    while ((got = read(fd, buffer, sizeof buffer)) > 0 && text.size() <= maxManifestBytes)
        text.append(buffer, static_cast<std::size_t>(got));
    const bool failed = got < 0;
    close(fd);

    if (failed || text.size() > maxManifestBytes || text.find('\0') != std::string::npos)
    {
        error = path + ": not a manifest";
        return false;
    }

    out.present = true;
    std::size_t start = 0;
    while (start < text.size())
    {
        // Without a final newline the last line still counts, and a final newline adds no empty
        // one: "a\\nb" and "a\\nb\\n" both give two lines. A blank line in between is kept as "",
        // which checkEntries refuses.
        const auto end = std::min(text.find('\n', start), text.size());
        out.lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool splitAbsolute(const std::string& path, std::vector<std::string>& parts)
{
    parts.clear();
    if (path.empty() || path[0] != '/')
        return false;

    std::size_t start = 1;
    // The <= allows one more round after a trailing separator, so "/a/" yields an empty part and
    // fails, as does "/" alone.
    while (start <= path.size())
    {
        const auto end = std::min(path.find('/', start), path.size());
        const auto part = path.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            return false;
        parts.push_back(part);
        start = end + 1;
    }
    return !parts.empty();
}

bool checkEntries(const std::vector<std::string>& lines, const Roots& roots, bool skipOutside, std::vector<Entry>& out,
                  std::string& error)
{
    out.clear();
    std::vector<std::string> parts;

    for (const auto& line : lines)
    {
        if (!splitAbsolute(line, parts))
        {
            error = "not an absolute path: \"" + line + "\"";
            return false;
        }

        Entry entry{line, Place::install, {}, roots.install};
        if (!isBelow(roots.install, line))
        {
            entry.place = Place::user;
            entry.root = isBelow(roots.vst, line) ? roots.vst : isBelow(roots.autostart, line) ? roots.autostart : "";
            if (entry.root.empty())
            {
                // Skipped before the folder walk, so the helper does not even open folders outside
                // its install folder.
                if (skipOutside)
                    continue;
                error = "outside the folders it may name: " + line;
                return false;
            }
        }
        entry.parts = partsBelow(entry.root, line);

        int fd = -1;
        // Only a test: the descriptor is closed at once. A missing folder passes, so a run can be
        // repeated after some entries are already gone.
        const auto walk = openHolder(entry.root, entry.parts, fd);
        if (fd >= 0)
            close(fd);
        if (walk == Walk::blocked)
        {
            error = "reached through a link or a file: " + line;
            return false;
        }
        out.push_back(std::move(entry));
    }
    return true;
}

// These lines are not checked. They are only compared as text with checked paths, so they can hold
// an entry back from removal but never add one.
std::vector<std::string> linesKeptByOther(const std::string& installFolder, Kind kind)
{
    ManifestText other;
    std::string ignored;
    readManifest(manifestPath(installFolder, otherKind(kind)), other, ignored);
    return other.lines;
}

void removeEntries(const std::vector<Entry>& entries, const LineSink& out)
{
    for (const auto& entry : entries)
    {
        int fd = -1;
        if (openHolder(entry.root, entry.parts, fd) != Walk::reached)
        {
            if (fd >= 0)
                close(fd);
            // Not reported here; callers find out what is left through remainingEntries.
            continue;
        }

        const char* name = entry.parts.back().c_str();
        // unlinkat never follows a link; a folder goes only when empty.
        bool removed = unlinkat(fd, name, 0) == 0;
        // These are the errors unlinkat gives for a folder when asked to remove a file.
        if (!removed && (errno == EISDIR || errno == EPERM))
            removed = unlinkat(fd, name, AT_REMOVEDIR) == 0;
        close(fd);

        if (removed && out)
            out("removed '" + entry.path + "'");
    }
}

void removeEmptiedFolders(const std::string& installFolder, const std::vector<Entry>& removed)
{
    // Every folder between the install folder and a removed entry, as its
    // components; deeper folders sort after their parents, so walk backwards.
    std::set<std::vector<std::string>> folders;
    for (const auto& entry : removed)
    {
        // A user entry's components are relative to another root and would name the wrong folders
        // here.
        if (entry.place != Place::install)
            continue;
        // Takes each proper prefix: {"lib", "x", "a.so"} gives {"lib"} and {"lib", "x"}. Depth
        // starts at 1, so the install folder itself is never listed.
        for (std::size_t depth = 1; depth < entry.parts.size(); ++depth)
            folders.insert({entry.parts.begin(), entry.parts.begin() + static_cast<std::ptrdiff_t>(depth)});
    }

    std::vector<std::vector<std::string>> ordered(folders.begin(), folders.end());
    // Longer paths go first, so {"lib", "x"} is gone before {"lib"} is tried and the parent can be
    // empty by then.
    std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.size() > b.size(); });

    for (const auto& folder : ordered)
    {
        int fd = -1;
        if (openHolder(installFolder, folder, fd) == Walk::reached)
            unlinkat(fd, folder.back().c_str(), AT_REMOVEDIR); // fails, as meant, while anything is left
        if (fd >= 0)
            close(fd);
    }
}

bool entryExists(const Entry& entry)
{
    int fd = -1;
    const auto walk = openHolder(entry.root, entry.parts, fd);
    if (walk != Walk::reached)
    {
        if (fd >= 0)
            close(fd);
        // An entry behind a link cannot be confirmed as gone, so it counts as remaining and the
        // removal is not reported as done.
        return walk == Walk::blocked;
    }
    struct stat st;
    const bool exists = fstatat(fd, entry.parts.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    close(fd);
    return exists;
}
} // namespace kpm::uninstall
