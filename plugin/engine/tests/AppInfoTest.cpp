/*
 * Checks the folder paths AppInfo builds, how it creates the user's folders from the installed
 * ones, and the version it reports. The cases write real files below the folders EngineTest
 * provides, and the fixture resets those before and after each case, so none sees what another
 * left behind.
 */
#include "AppInfo.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>

namespace
{
class AppInfoTest : public ::testing::Test
{
protected:
    void SetUp() override { EngineTest::resetFolders(); }
    void TearDown() override { EngineTest::resetFolders(); }
};

TEST_F(AppInfoTest, PathsDeriveFromTheInstallAndDocumentsFolders)
{
    const auto install = EngineTest::installFolder().getFullPathName() + "/";
    const auto user = EngineTest::documentsFolder().getFullPathName() + "/OVIX/KPM/";

    // The install path is the one expected value that ends in a slash; the others are compared
    // without one. The image path runs through the archive's name as if it were a folder.
    const struct
    {
        const char* what;
        juce::String actual, expected;
    } cases[] = {
        {"install", AppInfo::getInstallPath(), install},
        {"resources", AppInfo::getResourcePath(), install + "resources"},
        {"bundle", AppInfo::getFullPathOfDsp("Room"), install + "resources/Room.kpm"},
        {"archive", AppInfo::getResourcePathOf("Room"), install + "resources/Room.krc"},
        {"image", AppInfo::getImgPathOf("Room", "knob.png"), install + "resources/Room.krc/resource/knob.png"},
        {"installed settings", AppInfo::getInstalledSettingPath(), install + "setting"},
        {"installed banks", AppInfo::getInstalledFxPool(), install + "fxbanks"},
        {"user settings", AppInfo::getSettingPath(false), user + "setting"},
        {"default banks", AppInfo::getDefaultFxPool(false), user + "fxbanks"},
    };

    for (const auto& c : cases)
        EXPECT_EQ(c.actual, c.expected) << c.what;
}

// The two user folders that are made from installed ones.
const struct
{
    const char* kind;
    // Both getters take the same flag: false only asks for the path, true also creates the folder
    // when it is missing.
    juce::String (*get)(bool);
} kinds[] = {{"setting", AppInfo::getSettingPath}, {"fxbanks", AppInfo::getDefaultFxPool}};

TEST_F(AppInfoTest, MissingUserFoldersAreCopiedFromTheInstalledOnes)
{
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        const auto installed = EngineTest::installFolder().getChildFile(k.kind);
        // create makes the parent folder too, so this file shows that the copy goes below the top
        // level.
        ASSERT_TRUE(installed.getChildFile("nested/file.txt").create().wasOk());
        ASSERT_TRUE(installed.getChildFile("top.xml").replaceWithText("top"));

        const juce::File user(k.get(false));
        EXPECT_FALSE(user.exists()) << "asking without copy must not create the folder";

        EXPECT_EQ(k.get(true), user.getFullPathName());
        EXPECT_EQ(user.getChildFile("top.xml").loadFileAsString(), "top");
        EXPECT_TRUE(user.getChildFile("nested/file.txt").existsAsFile());

        // An existing user folder is left as the user has it.
        ASSERT_TRUE(user.getChildFile("top.xml").replaceWithText("mine"));
        // The folder exists by now, so this call must not copy again; otherwise top.xml would read
        // "top" instead of "mine".
        k.get(true);
        EXPECT_EQ(user.getChildFile("top.xml").loadFileAsString(), "mine");
    }
}

// A fresh user of an install without such a folder still gets an empty one,
// so what they create has a place.
TEST_F(AppInfoTest, MissingUserFoldersAreMadeEmptyWhenNothingIsInstalled)
{
    for (const auto& k : kinds)
    {
        SCOPED_TRACE(k.kind);
        // Guards the premise: with an installed folder left over, the call below would copy it and
        // the case would test something else.
        ASSERT_FALSE(EngineTest::installFolder().getChildFile(k.kind).exists());
        const juce::File user(k.get(true));
        EXPECT_TRUE(user.isDirectory());
        EXPECT_EQ(user.getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
    }
}

// The version declared in the project file, read from its text: the source
// the build takes it from, not the value the build passed on.
std::string declaredVersion()
{
    // A file that cannot be opened reads as empty text, which gives no match and an empty result;
    // the caller's ASSERT then reports the path.
    std::ifstream file(KPM_PROJECT_FILE);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch match;
    // The first group takes the whole dotted number, so "project(KPM VERSION 1.2.3" yields
    // "1.2.3"; the inner group only repeats the dotted parts. Line breaks between the words match
    // as well.
    if (!std::regex_search(text, match, std::regex(R"(project\(\s*KPM\s+VERSION\s+([0-9]+(\.[0-9]+)*))")))
        return {};
    // The match only points into text, so the conversion to std::string has to copy the characters
    // before text is destroyed on return.
    return match[1];
}

TEST_F(AppInfoTest, VersionIsTheOneTheProjectDeclares)
{
    const std::string declared = declaredVersion();
    // Stops here, because comparing with an empty string would blame AppInfo for a project file
    // that could not be read or matched.
    ASSERT_FALSE(declared.empty()) << "no version in " << KPM_PROJECT_FILE;
    EXPECT_EQ(AppInfo::getVersionInfo().toStdString(), declared);
}
} // namespace
