#include "FrontEnd.h"

#include "Removal.h"

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace kpm::uninstall
{
const char* const pluginTitle = "KPMUninstaller";
const char* const driverTitle = "Ovix Q7v/K3.8v Driver Uninstaller";

namespace
{
const char* const uninstallFailed = "Uninstall failed.";

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

// Links resolved where the path exists; otherwise the path as given.
std::string resolved(const std::string& path)
{
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer) == nullptr)
        return path;
    return buffer;
}

enum class Result
{
    done,
    failed,
    refused,   // rights refused: quit quietly
    notStarted // the helper could not be run
};

// The install folder's share, by this process or the root-run helper.
Result removeInstallFolderShare(const Places& places, Kind kind, const std::vector<Entry>& entries, FrontEnd& frontEnd)
{
    const auto& install = places.roots.install;
    if (frontEnd.removesInProcess(install))
        return removeInstallShare(places.roots, kind, entries, frontEnd.out) ? Result::done : Result::failed;

    // The helper runs as root: only from a place no one but root could
    // have changed.
    std::string why;
    if (!closedToOthers(helperPath(install), why))
    {
        if (frontEnd.out)
            frontEnd.out("kpm-remove refused: " + why);
        return Result::failed;
    }

    const auto outcome = frontEnd.runner.run(privilegedArgv(install, kind), privilegedEnvironment(), frontEnd.out);
    switch (outcome.kind)
    {
    case RunOutcome::Kind::notStarted:
        return Result::notStarted;
    case RunOutcome::Kind::refused:
        return Result::refused;
    case RunOutcome::Kind::exited:
        break;
    }
    return outcome.status == 0 ? Result::done : Result::failed;
}

// Checks the manifest, removes both shares and confirms that nothing of it is
// left; a manifest that fails its checks removes nothing.
Result removeKind(const Places& places, Kind kind, FrontEnd& frontEnd)
{
    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    if (!loadEntries(places.roots, kind, false, entries, present, error))
    {
        if (frontEnd.out)
            frontEnd.out("refused: " + error);
        return Result::failed;
    }
    if (!present)
        return Result::done; // nothing of it is installed

    if (kind == Kind::driver && frontEnd.stopDriver)
        frontEnd.stopDriver();

    // The user's share goes only after the install folder's: a run that
    // stops early leaves the user's copy, and the manifest lists it still.
    const auto installShare = removeInstallFolderShare(places, kind, entries, frontEnd);
    if (installShare != Result::done)
        return installShare;
    const bool userShare = removeUserShare(entries, frontEnd.out);

    ManifestText manifest;
    const bool manifestGone =
        readManifest(manifestPath(places.roots.install, kind), manifest, error) && !manifest.present;
    return userShare && manifestGone && remainingEntries(entries).empty() ? Result::done : Result::failed;
}
} // namespace

Places placesFromEnvironment()
{
    Places places;
    auto install = environment("KPM_INSTALL_DIR");
    if (install.empty())
        install = "/opt/OVIX/KPM";
    else if (install[0] != '/')
    {
        char cwd[PATH_MAX];
        install = std::string(getcwd(cwd, sizeof cwd) == nullptr ? "/" : cwd) + "/" + install;
    }
    install = resolved(install);
    while (install.size() > 1 && install.back() == '/')
        install.pop_back();

    const auto home = environment("HOME");
    auto config = environment("XDG_CONFIG_HOME");
    if (config.empty() || config[0] != '/')
        config = home.empty() ? std::string() : home + "/.config";

    // The user's folders take entries only when they are known and absolute.
    places.roots.install = install;
    if (!home.empty() && home[0] == '/')
        places.roots.vst = resolved(home) + "/.vst";
    if (!config.empty())
        places.roots.autostart = resolved(config) + "/autostart";
    places.runtime = environment("XDG_RUNTIME_DIR");
    return places;
}

bool ownsInstallFolder(const std::string& installFolder)
{
    if (geteuid() == 0)
        return true;
    struct stat st;
    return lstat(installFolder.c_str(), &st) == 0 && st.st_uid == geteuid();
}

std::vector<std::string> privilegedArgv(const std::string& installFolder, Kind kind)
{
    return {"/usr/bin/pkexec", helperPath(installFolder), kindName(kind)};
}

std::vector<std::string> privilegedEnvironment() { return {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"}; }

int uninstallPlugin(const Places& places, FrontEnd& frontEnd)
{
    if (!frontEnd.dialogs.ask(pluginTitle, "Are you sure to Uninstall KPM Plug-in?", Icon::none, "OK", "Cancel"))
        return 1;

    const auto result = removeKind(places, Kind::plugin, frontEnd);
    if (result == Result::refused)
        return 1;
    const bool done = result == Result::done;
    frontEnd.dialogs.tell(pluginTitle, done ? "Uninstall success." : uninstallFailed, Icon::none);
    return done ? 0 : 1;
}

int uninstallDriver(const Places& places, FrontEnd& frontEnd)
{
    if (!frontEnd.dialogs.ask(driverTitle, "Are you sure to Uninstall Ovix Q7v/K3.8v Driver?\n", Icon::none, "Yes",
                              "No"))
        return 1;

    const auto result = removeKind(places, Kind::driver, frontEnd);
    sync();
    switch (result)
    {
    case Result::refused:
        return 1;
    case Result::notStarted:
        frontEnd.dialogs.tell(driverTitle, "Uninstall failed. Cannot execute\"rm\".", Icon::warning);
        return 1;
    case Result::failed:
        frontEnd.dialogs.tell(driverTitle, "Couldn't remove \"OvixMIDIDriver.plugin\".", Icon::warning);
        frontEnd.dialogs.tell(driverTitle, uninstallFailed, Icon::warning);
        return 1;
    case Result::done:
        break;
    }
    frontEnd.dialogs.tell(driverTitle, "Uninstalling succeeded.", Icon::information);
    return 0;
}
} // namespace kpm::uninstall
