/*
 * Builds the removal steps on the manifest functions and decides whether a program may be run as
 * root. loadEntries must come first, since the two share removals act on its checked entries, each
 * picking out its own place. Success is judged by looking again at what still exists, not by the
 * result of each deletion.
 */
#include "Removal.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kpm::uninstall
{
namespace
{
std::vector<Entry> ofPlace(const std::vector<Entry>& entries, Place place)
{
    std::vector<Entry> chosen;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(chosen),
                 [place](const Entry& e) { return e.place == place; });
    return chosen;
}

// The parent of "/" is "/" again, so a loop that climbs with this must stop there itself.
std::string parentOf(const std::string& path)
{
    const auto slash = path.find_last_of('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}
} // namespace

bool loadEntries(const Roots& roots, Kind kind, bool skipOutside, std::vector<Entry>& entries, bool& present,
                 std::string& error)
{
    entries.clear();
    ManifestText manifest;
    if (!readManifest(manifestPath(roots.install, kind), manifest, error))
        return false;
    present = manifest.present;

    std::vector<Entry> checked;
    if (!checkEntries(manifest.lines, roots, skipOutside, checked, error))
        return false;

    // With both parts installed, the shared helper is in both lists and stays. Once one manifest
    // is gone, the other part's run finds no such line and removes it.
    const auto kept = linesKeptByOther(roots.install, kind);
    std::copy_if(checked.begin(), checked.end(), std::back_inserter(entries),
                 [&kept](const Entry& e) { return std::find(kept.begin(), kept.end(), e.path) == kept.end(); });
    return true;
}

bool removeInstallShare(const Roots& roots, Kind kind, const std::vector<Entry>& entries, const LineSink& out)
{
    const auto own = ofPlace(entries, Place::install);
    removeEntries(own, out);
    if (!remainingEntries(own).empty())
        return false; // the manifest stays, so a later run can finish the job

    // The manifest does not list itself, so its path goes through the same checks to become an
    // entry that can be removed without following links.
    std::vector<std::string> manifestLine{manifestPath(roots.install, kind)};
    std::vector<Entry> manifest;
    std::string ignored;
    if (!checkEntries(manifestLine, Roots{roots.install, {}, {}}, false, manifest, ignored))
        return false;

    removeEntries(manifest, {});
    auto emptied = own;
    // Adding the manifest lets its "uninstall" folder go too, unless something such as the other
    // part's manifest is still in it. This has to follow the manifest's removal.
    emptied.insert(emptied.end(), manifest.begin(), manifest.end());
    removeEmptiedFolders(roots.install, emptied);
    return remainingEntries(manifest).empty();
}

bool removeUserShare(const std::vector<Entry>& entries, const LineSink& out)
{
    const auto own = ofPlace(entries, Place::user);
    removeEntries(own, out);
    return remainingEntries(own).empty();
}

std::vector<std::string> remainingEntries(const std::vector<Entry>& entries)
{
    std::vector<std::string> left;
    for (const auto& entry : entries)
        if (entryExists(entry))
            left.push_back(entry.path);
    return left;
}

std::string thisProgramPath()
{
    char resolved[PATH_MAX];
    return realpath("/proc/self/exe", resolved) == nullptr ? std::string() : std::string(resolved);
}

std::string installFolderOfThisProgram()
{
    const auto program = thisProgramPath();
    // "/opt/a/bin/kpm-remove" gives "/opt/a/bin", then "/opt/a". An unknown path or a program
    // directly in "/" ends as "/" here and so gives an empty result.
    const auto bin = program.empty() ? std::string("/") : parentOf(program);
    return bin == "/" ? std::string() : parentOf(bin);
}

std::string helperPath(const std::string& installFolder) { return installFolder + "/bin/kpm-remove"; }

bool closedToOthers(const std::string& path, std::string& why)
{
    std::vector<std::string> parts;
    // Refusing ".." and empty components makes cutting the text at each separator visit the real
    // parent folders.
    if (!splitAbsolute(path, parts))
    {
        why = path + " is not an absolute path";
        return false;
    }

    std::string at = path;
    for (;;)
    {
        struct stat st;
        if (lstat(at.c_str(), &st) != 0)
            why = at + " cannot be read";
        else if (S_ISLNK(st.st_mode))
            why = at + " is a link";
        else if (st.st_uid != 0)
            why = at + " is not owned by root";
        else if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0)
            why = at + " may be written by others";
        else if (at == path && !S_ISREG(st.st_mode))
            why = at + " is not a file";
        // A non-empty why is the sign of failure, so callers must pass it in empty.
        if (!why.empty())
            return false;
        // Tested after the checks, so "/" itself has to pass them as well.
        if (at == "/")
            return true;
        at = parentOf(at);
    }
}
} // namespace kpm::uninstall
