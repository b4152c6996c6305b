#pragma once

#include "Manifest.h"

#include <functional>
#include <string>
#include <vector>

// The unprivileged front end that both uninstallers share: it asks, checks
// the manifest, removes the install folder's share itself or through the
// root-run helper, removes the user's share and reports. Dialogs, the
// privileged runner and the rights decision come from outside, so the flow
// runs the same in the applications and in the tests.
namespace kpm::uninstall
{
enum class Icon
{
    none,
    information,
    warning
};

class Dialogs
{
public:
    virtual ~Dialogs() = default;
    // True for the first button.
    virtual bool ask(const std::string& title, const std::string& text, Icon icon, const std::string& yes,
                     const std::string& no) = 0;
    virtual void tell(const std::string& title, const std::string& text, Icon icon) = 0;
};

struct RunOutcome
{
    enum class Kind
    {
        notStarted,
        refused, // the user cancelled or was not given the rights
        exited
    };
    Kind kind = Kind::notStarted;
    int status = -1;
};

class PrivilegedRunner
{
public:
    virtual ~PrivilegedRunner() = default;
    // Runs argv[0] with exactly argv and env, copying each output line to out.
    virtual RunOutcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                           const LineSink& out) = 0;
};

// Where the uninstallers look: the install folder and the user's folders.
struct Places
{
    Roots roots;
    std::string runtime; // the user's runtime folder, for the driver's pid file
};

// The install folder is "/opt/OVIX/KPM" unless KPM_INSTALL_DIR names another
// (a relative one from the working folder), with links resolved; the user's
// folders come from HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR.
Places placesFromEnvironment();

struct FrontEnd
{
    Dialogs& dialogs;
    PrivilegedRunner& runner;
    // True when this process may remove the install folder's share itself.
    std::function<bool(const std::string& installFolder)> removesInProcess;
    LineSink out;
    // Stops the running driver before its files go (driver only).
    std::function<void()> stopDriver;
};

// Root, or the owner of the install folder, removes in-process.
bool ownsInstallFolder(const std::string& installFolder);

// The argv and environment of the privileged run: fixed but for the kind;
// the environment carries no HOME and nothing else of the user's.
std::vector<std::string> privilegedArgv(const std::string& installFolder, Kind kind);
std::vector<std::string> privilegedEnvironment();

// The two removal sequences; each returns the program's exit status.
int uninstallPlugin(const Places& places, FrontEnd& frontEnd);
int uninstallDriver(const Places& places, FrontEnd& frontEnd);

extern const char* const pluginTitle;
extern const char* const driverTitle;
} // namespace kpm::uninstall
