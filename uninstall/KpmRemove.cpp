// kpm-remove plugin|driver: the install folder's share of an uninstall, run
// as root through pkexec when the user cannot remove the installed files.
// It takes its install folder from its own location only (never from the
// environment or the arguments), touches nothing outside it, and refuses to
// run from a place that others could have changed.
#include "Removal.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
int fail(const std::string& why)
{
    std::fprintf(stderr, "kpm-remove: %s\n", why.c_str());
    return 1;
}
} // namespace

int main(int argc, char* argv[])
{
    using namespace kpm::uninstall;

    if (argc != 2 || (std::strcmp(argv[1], "plugin") != 0 && std::strcmp(argv[1], "driver") != 0))
        return fail("usage: kpm-remove plugin|driver");
    const Kind kind = std::strcmp(argv[1], "plugin") == 0 ? Kind::plugin : Kind::driver;

    const auto install = installFolderOfThisProgram();
    if (install.empty())
        return fail("cannot tell its own install folder");

    std::string why;
    if (!closedToOthers(thisProgramPath(), why))
        return fail(why);

    std::vector<Entry> entries;
    bool present = false;
    if (!loadEntries(Roots{install, {}, {}}, kind, true, entries, present, why))
        return fail(why);

    const bool done = removeInstallShare(Roots{install, {}, {}}, kind, entries,
                                         [](const std::string& line) { std::printf("%s\n", line.c_str()); });
    std::fflush(stdout);
    return done ? 0 : fail("some files could not be removed");
}
