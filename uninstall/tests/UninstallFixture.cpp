/*
 * Builds a throwaway install and home on disk for each test and removes them afterwards. SetUp()
 * makes a uniquely named base folder and sets the three paths that the file sets and manifests
 * build on, so it has to run before those are used. The install sets write their files first and
 * then a manifest listing them. The closed variant puts the same tree below another parent folder
 * and skips when its check fails.
 */
#include "UninstallFixture.h"

#include "Removal.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kpm::uninstall::test
{
namespace fs = std::filesystem;

void InstallFixture::SetUp()
{
    std::string pattern = baseParent() + "/kpm-uninstall-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    // Resolving links in the temporary folder's own path keeps them out of the paths that tests
    // put into manifests. TearDown() takes a filled base_ as the sign that there is a folder to
    // delete.
    base_ = fs::canonical(pattern).string();
    install_ = base_ + "/install";
    home_ = base_ + "/home";
    fs::create_directories(install_);
    fs::create_directories(home_ + "/.vst");
    fs::create_directories(autostart());
    // mkdtemp() creates the folder with mode 0700; this lets others read and enter it but not
    // write.
    chmod(base_.c_str(), 0755);
}

std::string InstallFixture::baseParent() const { return fs::temp_directory_path().string(); }

std::string ClosedInstallFixture::baseParent() const { return KPM_TEST_CLOSED_BASE; }

void ClosedInstallFixture::SetUp()
{
    std::string why;
    // The skip returns from here before any folder is made, leaving base_ empty for TearDown().
    if (!closedToOthers(thisProgramPath(), why))
        GTEST_SKIP() << "no folder that only root may change: " << why;
    InstallFixture::SetUp();
}

void ClosedInstallFixture::placeHelper()
{
    const auto helper = helperPath(install());
    fs::create_directories(fs::path(helper).parent_path());
    fs::copy_file(KPM_REMOVE_PATH, helper, fs::copy_options::overwrite_existing);
    chmod(helper.c_str(), 0755);
}

void InstallFixture::TearDown()
{
    if (base_.empty())
        return;
    std::error_code ignored;
    fs::remove_all(base_, ignored);
}

std::string InstallFixture::makeFile(const std::string& path, const std::string& text)
{
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

void InstallFixture::makeLink(const std::string& target, const std::string& link)
{
    fs::create_directories(fs::path(link).parent_path());
    fs::create_symlink(target, link);
}

bool InstallFixture::exists(const std::string& path)
{
    // stat() follows links, so a link whose target is gone counts as absent here.
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

bool InstallFixture::existsNoFollow(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

void InstallFixture::writeManifest(Kind kind, const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    makeFile(manifestPath(install_, kind), text);
}

void InstallFixture::appendToManifest(Kind kind, const std::string& line)
{
    // Append mode creates a missing file but not its folder, so a manifest must have been written
    // first.
    std::ofstream(manifestPath(install_, kind), std::ios::app) << line << "\n";
}

std::vector<std::string> InstallFixture::pluginFiles() const
{
    return {install_ + "/resources/OD1.kpm",  install_ + "/resources/Amp/Clean.kpm", install_ + "/lib/KPMPlugin.so",
            install_ + "/bin/KPMUninstaller", install_ + "/bin/kpm-remove",          home_ + "/.vst/KPMPlugin.so"};
}

std::vector<std::string> InstallFixture::driverFiles() const
{
    return {install_ + "/bin/OvixMIDIDriver", install_ + "/bin/DriverUninstaller", install_ + "/bin/kpm-remove",
            autostart() + "/OvixMIDIDriver.desktop"};
}

std::vector<std::string> InstallFixture::installPluginSet()
{
    const auto files = pluginFiles();
    for (const auto& path : files)
        makeFile(path);
    writeManifest(Kind::plugin, files);
    return files;
}

std::vector<std::string> InstallFixture::installDriverSet()
{
    const auto files = driverFiles();
    for (const auto& path : files)
        makeFile(path);
    writeManifest(Kind::driver, files);
    return files;
}

std::vector<std::string> InstallFixture::placeDecoys()
{
    // user-notes.txt shares the resources folder with listed files, so that folder must outlive
    // their removal.
    return {makeFile(home_ + "/.vst/OtherPlugin.so"),         makeFile(home_ + "/Documents/KPM/Banks/My.kpb"),
            makeFile(install_ + "/resources/user-notes.txt"), makeFile(install_ + "/settings.xml"),
            makeFile(base_ + "/beside-install.txt"),          makeFile(autostart() + "/other.desktop")};
}
} // namespace kpm::uninstall::test
