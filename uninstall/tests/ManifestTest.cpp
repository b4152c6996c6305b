/*
 * Checks on real files in a temporary install that loading a manifest and removing what it lists
 * takes just those entries, and that a bad line or an unsuitable path is turned down. In the
 * removal tests the fixture writes files and a manifest, loadEntries() turns the manifest into
 * entries, the remove functions act on those, and the disk is then inspected. The two
 * parameterized suites read their cases from tables of callbacks that take the running fixture,
 * because its paths exist only once SetUp() has run.
 */
#include "Manifest.h"
#include "Removal.h"
#include "UninstallFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace kpm::uninstall
{
namespace
{
class ManifestTest : public test::InstallFixture
{
};

TEST_F(ManifestTest, RemovesExactlyItsEntriesAndTheFoldersThisEmptied)
{
    // Both sets list bin/kpm-remove, so the plug-in's removal runs while the driver's manifest
    // still claims that file.
    const auto plugin = installPluginSet();
    installDriverSet();
    const auto decoys = placeDecoys();

    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    ASSERT_TRUE(loadEntries(roots(), Kind::plugin, false, entries, present, error)) << error;
    EXPECT_TRUE(present);

    std::vector<std::string> printed;
    const auto sink = [&printed](const std::string& line) { printed.push_back(line); };
    EXPECT_TRUE(removeInstallShare(roots(), Kind::plugin, entries, sink));
    EXPECT_TRUE(removeUserShare(entries, sink));

    for (const auto& path : plugin)
    {
        if (path != install() + "/bin/kpm-remove")
        {
            EXPECT_FALSE(exists(path)) << path;
        }
    }
    EXPECT_FALSE(exists(manifestPath(install(), Kind::plugin)));
    EXPECT_FALSE(exists(install() + "/resources/Amp")) << "a folder this emptied stays";
    EXPECT_FALSE(exists(install() + "/lib")) << "a folder this emptied stays";
    EXPECT_TRUE(exists(install() + "/resources")) << "a folder with the user's file went";
    EXPECT_TRUE(exists(install())) << "the install folder itself goes with nothing";
    for (const auto& path : decoys)
        EXPECT_TRUE(exists(path)) << path;
    for (const auto& path : driverFiles())
        EXPECT_TRUE(exists(path)) << path;
    EXPECT_TRUE(exists(install() + "/bin/kpm-remove")) << "the shared helper stays while the driver needs it";
    EXPECT_TRUE(exists(manifestPath(install(), Kind::driver)));
    // Six entries less the shared helper make five lines, so the folders and the manifest that
    // also went must add none.
    EXPECT_EQ(printed.size(), plugin.size() - 1) << "every removed entry but the shared one is reported";
}

TEST_F(ManifestTest, SharedHelperGoesWithTheLastManifest)
{
    installPluginSet();
    installDriverSet();
    // The driver goes first and leaves the helper to the plug-in's manifest; the second pass finds
    // no other claim, takes the helper and so empties bin.
    for (const auto kind : {Kind::driver, Kind::plugin})
    {
        std::vector<Entry> entries;
        bool present = false;
        std::string error;
        ASSERT_TRUE(loadEntries(roots(), kind, false, entries, present, error)) << error;
        EXPECT_TRUE(removeInstallShare(roots(), kind, entries, {}));
        EXPECT_TRUE(removeUserShare(entries, {}));
    }
    EXPECT_FALSE(exists(install() + "/bin"));
    EXPECT_FALSE(exists(install() + "/uninstall"));
    EXPECT_TRUE(exists(install()));
}

TEST_F(ManifestTest, AbsentManifestGivesNothingToRemove)
{
    std::vector<Entry> entries;
    // Starts as true so that the check below proves loadEntries() cleared it; an absent manifest
    // is a success with no entries, not an error.
    bool present = true;
    std::string error;
    ASSERT_TRUE(loadEntries(roots(), Kind::driver, false, entries, present, error)) << error;
    EXPECT_FALSE(present);
    EXPECT_TRUE(entries.empty());
}

struct TamperCase
{
    const char* name;
    // Returns the line to add; may prepare the folders it needs.
    std::string (*line)(test::InstallFixture& f);
};

class TamperedManifestTest : public test::InstallFixture, public ::testing::WithParamInterface<TamperCase>
{
};

TEST_P(TamperedManifestTest, RefusesTheWholeRunBeforeAnythingGoes)
{
    const auto plugin = installPluginSet();
    // Comes after installPluginSet(), since the append needs the manifest's folder and the bad
    // line is to follow six good ones.
    const auto bad = GetParam().line(*this);
    appendToManifest(Kind::plugin, bad);

    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    EXPECT_FALSE(loadEntries(roots(), Kind::plugin, false, entries, present, error)) << bad;
    EXPECT_FALSE(error.empty());
    for (const auto& path : plugin)
        EXPECT_TRUE(exists(path)) << path;
}

// Dot and DoubleSlash name a file that is installed and listed, yet are refused for their
// spelling. DotDot starts below the install folder but resolves to outside.txt in the base.
// PrefixButNotBelow gives base/install-other/file, which begins with the text base/install without
// lying in that folder, so a bare string comparison would let it through.
const TamperCase tamperCases[] = {
    {"Relative", [](test::InstallFixture&) { return std::string("resources/Extra.kpm"); }},
    {"Empty", [](test::InstallFixture&) { return std::string(); }},
    {"DotDot", [](test::InstallFixture& f) { return f.install() + "/resources/../../outside.txt"; }},
    {"Dot", [](test::InstallFixture& f) { return f.install() + "/./resources/OD1.kpm"; }},
    {"DoubleSlash", [](test::InstallFixture& f) { return f.install() + "//resources/OD1.kpm"; }},
    {"Outside", [](test::InstallFixture& f) { return f.makeFile(f.base() + "/beside.txt"); }},
    {"InstallFolderItself", [](test::InstallFixture& f) { return f.install(); }},
    {"PrefixButNotBelow", [](test::InstallFixture& f) { return f.makeFile(f.install() + "-other/file"); }},
    {"HomeButNotVst", [](test::InstallFixture& f) { return f.makeFile(f.home() + "/Documents/bank.kpb"); }},
    {"LinkOut",
     [](test::InstallFixture& f)
     {
         // The victim really exists, so a missing file cannot be the reason for the refusal: the
         // text lies below the install folder, the file it reaches does not.
         f.makeFile(f.base() + "/elsewhere/victim.txt");
         f.makeLink(f.base() + "/elsewhere", f.install() + "/linked");
         return f.install() + "/linked/victim.txt";
     }},
    {"LinkedVstFolder",
     [](test::InstallFixture& f)
     {
         f.makeFile(f.base() + "/elsewhere/Other.so");
         f.makeLink(f.base() + "/elsewhere", f.home() + "/.vst/sub");
         return f.home() + "/.vst/sub/Other.so";
     }},
};

INSTANTIATE_TEST_SUITE_P(Lines, TamperedManifestTest, ::testing::ValuesIn(tamperCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ManifestTest, LinkEntryIsRemovedNotFollowed)
{
    // Unlike the LinkOut case, the link here is the entry itself and not a folder on the way, so
    // loading accepts it.
    const auto target = makeFile(base() + "/target.txt");
    makeLink(target, install() + "/resources/Link.kpm");
    writeManifest(Kind::plugin, {install() + "/resources/Link.kpm"});

    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    ASSERT_TRUE(loadEntries(roots(), Kind::plugin, false, entries, present, error)) << error;
    EXPECT_TRUE(removeInstallShare(roots(), Kind::plugin, entries, {}));
    // Needs the check that does not follow links, since exists() would also report false for a
    // link left behind with its target gone.
    EXPECT_FALSE(existsNoFollow(install() + "/resources/Link.kpm"));
    EXPECT_TRUE(exists(target));
}

TEST_F(ManifestTest, FolderEntryGoesOnlyWhenEmpty)
{
    // A folder named in a manifest is never removed with what it holds.
    makeFile(install() + "/presets/user.kpp");
    writeManifest(Kind::plugin, {install() + "/presets"});

    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    ASSERT_TRUE(loadEntries(roots(), Kind::plugin, false, entries, present, error)) << error;
    // Loading accepts the folder; the failure comes only now, because user.kpp is still in it.
    EXPECT_FALSE(removeInstallShare(roots(), Kind::plugin, entries, {}));
    EXPECT_TRUE(exists(install() + "/presets/user.kpp"));
    EXPECT_TRUE(exists(manifestPath(install(), Kind::plugin))) << "kept so that a later run can finish";
}

TEST_F(ManifestTest, HelperSkipsUserEntriesAndTouchesNone)
{
    installPluginSet();
    std::vector<Entry> entries;
    bool present = false;
    std::string error;
    // Only the install root is given, so the manifest's .vst entry lies below no known root; with
    // the flag set to true, loading passes over it instead of failing.
    ASSERT_TRUE(loadEntries(Roots{install(), {}, {}}, Kind::plugin, true, entries, present, error)) << error;
    EXPECT_TRUE(removeInstallShare(Roots{install(), {}, {}}, Kind::plugin, entries, {}));
    EXPECT_TRUE(exists(home() + "/.vst/KPMPlugin.so"));
}

struct ClosedCase
{
    const char* name;
    std::string (*path)(test::InstallFixture& f);
    bool closed;
};

class ClosedToOthersTest : public test::InstallFixture, public ::testing::WithParamInterface<ClosedCase>
{
};

TEST_P(ClosedToOthersTest, OnlyRootOwnedUnwritablePathsPass)
{
    std::string why;
    EXPECT_EQ(closedToOthers(GetParam().path(*this), why), GetParam().closed) << why;
    EXPECT_EQ(why.empty(), GetParam().closed);
}

// LinkOnTheWay counts on /bin being a link to usr/bin, as on systems with a merged /usr; it then
// names the same program as SystemProgram but passes through the link.
const ClosedCase closedCases[] = {
    {"SystemProgram", [](test::InstallFixture&) { return std::string("/usr/bin/env"); }, true},
    {"LinkOnTheWay", [](test::InstallFixture&) { return std::string("/bin/env"); }, false},
    {"UserOwnedFile", [](test::InstallFixture& f) { return f.makeFile(f.install() + "/bin/kpm-remove"); }, false},
    {"Relative", [](test::InstallFixture&) { return std::string("bin/sh"); }, false},
    {"Missing", [](test::InstallFixture&) { return std::string("/nonexistent/kpm-remove"); }, false},
};

INSTANTIATE_TEST_SUITE_P(Paths, ClosedToOthersTest, ::testing::ValuesIn(closedCases),
                         [](const auto& info) { return std::string(info.param.name); });
} // namespace
} // namespace kpm::uninstall
