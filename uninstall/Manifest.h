#pragma once

#include <functional>
#include <string>
#include <vector>

// The install writes one manifest per part it installs, in
// <install>/uninstall/<kind>.manifest: every file it put, one absolute path a
// line. A manifest is read as outside data: nothing in it is trusted until
// every line passed the checks below.
namespace kpm::uninstall
{
enum class Kind
{
    plugin,
    driver
};

const char* kindName(Kind kind);
Kind otherKind(Kind kind);

// The folders an entry may lie in. An empty user folder takes no entries.
struct Roots
{
    std::string install;   // the install folder, canonical, no trailing separator
    std::string vst;       // <home>/.vst
    std::string autostart; // <config home>/autostart
};

std::string manifestPath(const std::string& installFolder, Kind kind);

struct ManifestText
{
    bool present = false;
    std::vector<std::string> lines;
};

// False with a reason when the manifest exists but cannot be read; an absent
// manifest reads as present == false with no lines.
bool readManifest(const std::string& path, ManifestText& out, std::string& error);

enum class Place
{
    install,
    user
};

struct Entry
{
    std::string path;
    Place place;
    std::vector<std::string> parts; // components below the root that holds it
    std::string root;
};

// Checks every line; true only when all pass, so a bad line refuses the whole
// run before anything is removed. A line must be absolute, free of ".", ".."
// and empty components, lie strictly below one of the roots, and reach its
// last component through real folders only (a link on the way is refused;
// the entry itself may be a link, which is then removed, not followed).
// Lines outside the install folder are refused unless a user root holds
// them; with skipOutside they are left out of the result instead (the
// privileged helper, which knows no user folder and touches none).
bool checkEntries(const std::vector<std::string>& lines, const Roots& roots, bool skipOutside, std::vector<Entry>& out,
                  std::string& error);

// Splits an absolute path into its components; false when it is not
// absolute or holds an empty, "." or ".." component.
bool splitAbsolute(const std::string& path, std::vector<std::string>& parts);

// The lines of the other part's manifest: an entry both list (the shared
// helper) stays until the last of the two goes.
std::vector<std::string> linesKeptByOther(const std::string& installFolder, Kind kind);

using LineSink = std::function<void(const std::string&)>;

// Removes each entry file by file (a link itself, a folder only when empty),
// never following a link on the way. Prints "removed '<path>'" for each.
void removeEntries(const std::vector<Entry>& entries, const LineSink& out);

// Removes the folders inside the install folder that held a removed entry and
// are empty now, deepest first; the install folder itself stays.
void removeEmptiedFolders(const std::string& installFolder, const std::vector<Entry>& removed);

// True when the entry still exists (as anything, a dangling link included).
bool entryExists(const Entry& entry);
} // namespace kpm::uninstall
