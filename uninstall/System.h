#pragma once

#include "FrontEnd.h"

#include <string>

// The uninstallers' ties to the system: the privileged runner and the
// stopping of the running driver.
namespace kpm::uninstall
{
// Starts argv[0] (pkexec) with a pipe on its output. pkexec's own answers
// for a dismissed or refused authentication read as refused.
class PkexecRunner final : public PrivilegedRunner
{
public:
    RunOutcome run(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                   const LineSink& out) override;
};

// Stops the driver whose pid the runtime folder's pid file names, only when
// /proc says that process runs the given program; waits for it to end.
// False when a process it signalled did not end in time.
bool stopRunningDriver(const std::string& runtimeFolder, const std::string& driverProgram);
} // namespace kpm::uninstall
