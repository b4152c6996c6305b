#pragma once

#include "Manifest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kpm::uninstall::test
{
// A temporary install folder and home with what the install puts there: the
// plug-in's and the driver's files, their manifests and the user's copies.
class InstallFixture : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    const std::string& base() const { return base_; }
    const std::string& install() const { return install_; }
    const std::string& home() const { return home_; }
    std::string autostart() const { return home_ + "/.config/autostart"; }
    Roots roots() const { return Roots{install_, home_ + "/.vst", autostart()}; }

    // Creates the file and its folders; returns its path.
    std::string makeFile(const std::string& path, const std::string& text = "x");
    void makeLink(const std::string& target, const std::string& link);
    static bool exists(const std::string& path);
    static bool existsNoFollow(const std::string& path);

    void writeManifest(Kind kind, const std::vector<std::string>& lines);
    void appendToManifest(Kind kind, const std::string& line);

    // The files of each part, as the install lists them; both list the helper.
    std::vector<std::string> pluginFiles() const;
    std::vector<std::string> driverFiles() const;
    std::vector<std::string> installPluginSet();
    std::vector<std::string> installDriverSet();
    // The user's things that no uninstaller may touch.
    std::vector<std::string> placeDecoys();

protected:
    // The folder the temporary base is made in.
    virtual std::string baseParent() const;

private:
    std::string base_, install_, home_;
};
// The same below a folder that only root may change (the build folder when
// the tests run as root), where the root-run helper agrees to work. Skips
// where no such folder is available.
class ClosedInstallFixture : public InstallFixture
{
public:
    void SetUp() override;

    // Puts the built helper where the install puts it.
    void placeHelper();

protected:
    std::string baseParent() const override;
};
} // namespace kpm::uninstall::test
