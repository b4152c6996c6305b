/*
 * Checks how the per-instance and the global settings are loaded, defaulted, copied from the
 * installed folder and saved as XML. Tests write files into the private user folder or edit the
 * record held by a singleton, then read back through getSetting. A singleton holds on to what it
 * has loaded, so a test that wants the file read afresh deletes the instance first, mostly by way
 * of readFresh. Failures are checked through the return value and the exact line in the log.
 */
#include "EngineTestSupport.h"
#include "GlobalData.h"
#include "InstanceData.h"
#include "KErrorLog.h"

#include <gtest/gtest.h>

namespace
{
class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Resetting closes the log and deletes its folder, so the log is opened last. Dropping
        // both singletons makes the test's first getInstance start without values from an earlier
        // test.
        EngineTest::resetFolders();
        InstanceData::deleteInstance();
        GlobalData::deleteInstance();
        KErrorLog::open();
    }

    void TearDown() override
    {
        InstanceData::deleteInstance();
        GlobalData::deleteInstance();
        EngineTest::resetFolders();
    }

    static juce::File userFile(const char* name) { return EngineTest::userSettingFolder().getChildFile(name); }

    // create also makes the missing folders above the file. A failed ASSERT leaves just this
    // helper, and the test itself goes on.
    static void writeUserFile(const char* name, const juce::String& text)
    {
        ASSERT_TRUE(userFile(name).create().wasOk());
        ASSERT_TRUE(userFile(name).replaceWithText(text));
    }

    // The log opened by SetUp made the user folder; these tests need it gone.
    static void dropUserFolder()
    {
        // The log file lies inside the folder about to be deleted, so it is closed first.
        KErrorLog::close();
        EngineTest::documentsFolder().deleteRecursively();
        ASSERT_FALSE(EngineTest::userSettingFolder().exists());
    }

    // A fresh singleton, as a new process would see the file.
    static InstanceData_Setting readFresh()
    {
        InstanceData::deleteInstance();
        return InstanceData::getInstance()->getSetting();
    }
};

// The values follow the order of the array below: five assigns and Q7v, then the same six with ex.
// Index 10 is therefore GS_Assign5ex. An empty list stands for twelve zeros.
void expectAssigner(const InstanceData_Assigner& a, const int (&values)[12], bool enable)
{
    const int actual[] = {a.GS_Assign1,   a.GS_Assign2,   a.GS_Assign3,   a.GS_Assign4,
                          a.GS_Assign5,   a.GS_AssignQ7v, a.GS_Assign1ex, a.GS_Assign2ex,
                          a.GS_Assign3ex, a.GS_Assign4ex, a.GS_Assign5ex, a.GS_AssignQ7vex};

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(actual[i], values[i]) << "assigner value " << i;

    EXPECT_EQ(a.Enable, enable);
}

TEST_F(SettingsTest, NoFilesGiveTheDefaults)
{
    const auto& s = InstanceData::getInstance()->getSetting();
    EXPECT_EQ(s.BankFileName, "");
    EXPECT_EQ(s.InputSource, 0);
    // The level is the one default here that is not zero or empty, so it tells a record that was
    // never loaded from one read out of a file lacking the key.
    EXPECT_EQ(s.MasterLv, 0.5f);
    EXPECT_EQ(s.PatchIdx, 0);
    expectAssigner(s.AssignerData, {}, false);

    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "");
}

struct FileCase
{
    const char* what;
    const char* body; // inside <GlobalData_Setting>
    const char* bankFile;
    int inputSource;
    float masterLv;
    int patchIdx;
    int assigner[12];
    bool enable;
};

// Once a file is read, a missing key gives zero and not the default, so MasterLv is expected as
// 0.0 and not 0.5. Enable is true just for the exact text true; capitals or a leading blank give
// false. Text that is no number gives 0, while -3 is taken as it stands, without a range check.
const FileCase fileCases[] = {
    {"empty AssignerData", "<AssignerData/>", "", 0, 0.0f, 0, {}, false},
    {"Enable in capitals", "<AssignerData><Enable>TRUE</Enable></AssignerData>", "", 0, 0.0f, 0, {}, false},
    {"Enable with blanks", "<AssignerData><Enable> true</Enable></AssignerData>", "", 0, 0.0f, 0, {}, false},
    {"Enable", "<AssignerData><Enable>true</Enable></AssignerData>", "", 0, 0.0f, 0, {}, true},
    {"not numbers",
     "<InputSource>abc</InputSource><MasterLv>x</MasterLv><PatchIdx>-3</PatchIdx>",
     "",
     0,
     0.0f,
     -3,
     {},
     false},
    {"everything",
     "<BankFileName>/b/Bank 1.kpb</BankFileName><InputSource>2</InputSource><MasterLv>0.75</MasterLv>"
     "<PatchIdx>127</PatchIdx><AssignerData><GS_Assign1>1</GS_Assign1><GS_Assign2>2</GS_Assign2>"
     "<GS_Assign3>3</GS_Assign3><GS_Assign4>4</GS_Assign4><GS_Assign5>5</GS_Assign5><GS_AssignQ7v>6</GS_AssignQ7v>"
     "<GS_Assign1ex>-1</GS_Assign1ex><GS_Assign2ex>-1</GS_Assign2ex><GS_Assign3ex>-1</GS_Assign3ex>"
     "<GS_Assign4ex>-1</GS_Assign4ex><GS_Assign5ex>99</GS_Assign5ex><GS_AssignQ7vex>-1</GS_AssignQ7vex>"
     "<Enable>true</Enable></AssignerData>",
     "/b/Bank 1.kpb",
     2,
     0.75f,
     127,
     {1, 2, 3, 4, 5, 6, -1, -1, -1, -1, 99, -1},
     true},
};

TEST_F(SettingsTest, FileValuesAndMissingKeys)
{
    for (const auto& c : fileCases)
    {
        SCOPED_TRACE(c.what);
        // Each pass overwrites the same file, so the singleton has to be dropped before the values
        // of the new one can show.
        writeUserFile("KpmSettings.xml",
                      juce::String("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GlobalData_Setting>") + c.body +
                          "</GlobalData_Setting>");
        const auto s = readFresh();
        EXPECT_EQ(s.BankFileName, juce::String(c.bankFile));
        EXPECT_EQ(s.InputSource, c.inputSource);
        EXPECT_EQ(s.MasterLv, c.masterLv);
        EXPECT_EQ(s.PatchIdx, c.patchIdx);
        expectAssigner(s.AssignerData, c.assigner, c.enable);
    }
}

TEST_F(SettingsTest, MissingUserFolderIsCopiedFromTheInstalledOne)
{
    const auto installed = EngineTest::installFolder().getChildFile("setting");
    ASSERT_TRUE(installed.createDirectory().wasOk());
    ASSERT_TRUE(installed.getChildFile("KpmSettings.xml")
                    .replaceWithText("<GlobalData_Setting><PatchIdx>7</PatchIdx></GlobalData_Setting>"));
    ASSERT_TRUE(installed.getChildFile("GlobalSetting.xml")
                    .replaceWithText("<GlobalUserInf_Setting><BankFolder>/banks</BankFolder></GlobalUserInf_Setting>"));
    // Opening the log in SetUp created the user folder, and the copy is made when that folder is
    // missing, so it is removed here.
    dropUserFolder();

    EXPECT_EQ(InstanceData::getInstance()->getSetting().PatchIdx, 7);
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "/banks");
    // The values alone could have been read from the installed folder; the file's presence here
    // shows that it was copied.
    EXPECT_TRUE(userFile("KpmSettings.xml").existsAsFile());
}

TEST_F(SettingsTest, MissingFileIsLookedForAgain)
{
    // Both reads fall back to defaults and must not mark the settings as loaded. The same
    // instances are asked again below, without deleteInstance, and have to pick up the new files.
    EXPECT_EQ(InstanceData::getInstance()->getSetting().PatchIdx, 0);
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "");

    writeUserFile("KpmSettings.xml", "<GlobalData_Setting><PatchIdx>9</PatchIdx></GlobalData_Setting>");
    writeUserFile("GlobalSetting.xml", "<GlobalUserInf_Setting><BankFolder>/x</BankFolder></GlobalUserInf_Setting>");

    EXPECT_EQ(InstanceData::getInstance()->getSetting().PatchIdx, 9);
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "/x");
}

TEST_F(SettingsTest, UnreadableFilesAreLoggedThenKeptOrRetried)
{
    writeUserFile("KpmSettings.xml", "not xml at all");
    writeUserFile("GlobalSetting.xml", "not xml at all");

    // Text that cannot be parsed leaves the defaults in place: a file that had been read without
    // the key would give 0.0, not 0.5.
    EXPECT_EQ(InstanceData::getInstance()->getSetting().MasterLv, 0.5f);
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "");

    EXPECT_TRUE(EngineTest::logHasLine("Error when opening: " + userFile("KpmSettings.xml").getFullPathName()));
    EXPECT_TRUE(EngineTest::logHasLine("Error when opening: " + userFile("GlobalSetting.xml").getFullPathName()));

    // The per-instance file is not read again; the global one is.
    writeUserFile("KpmSettings.xml", "<GlobalData_Setting><PatchIdx>9</PatchIdx></GlobalData_Setting>");
    writeUserFile("GlobalSetting.xml", "<GlobalUserInf_Setting><BankFolder>/y</BankFolder></GlobalUserInf_Setting>");
    // Still the default, although the file now says 9. The global setting below does take its new
    // value.
    EXPECT_EQ(InstanceData::getInstance()->getSetting().PatchIdx, 0);
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "/y");
}

TEST_F(SettingsTest, SavedRecordReadsBackUnchanged)
{
    // Values whose short decimal forms would not read back exactly.
    for (const float level : {0.1234567f, 1.0f / 3.0f, 0.0f, 1.0f, 7.0e-8f})
    {
        SCOPED_TRACE(level);
        // Fetched again on each pass, because readFresh deletes the instance and a reference kept
        // from the pass before would dangle.
        auto& s = InstanceData::getInstance()->getSetting();
        // Holds a two-byte UTF-8 letter and the characters & < >, which XML has to escape, so both
        // the encoding and the escaping must survive the round trip.
        s.BankFileName = juce::CharPointer_UTF8("/home/u/B\xc3\xa4nke & <co>/one.kpb");
        s.InputSource = 3;
        s.PatchIdx = 126;
        s.AssignerData = {1, 2, 3, 4, 5, 6, -1, -1, -1, -1, 42, -1, true};
        s.MasterLv = level;
        ASSERT_TRUE(InstanceData::getInstance()->save());

        const auto back = readFresh();
        // Compared for exact equality on purpose: the level must be written with enough digits to
        // give back the same float, even for 7.0e-8.
        EXPECT_EQ(back.MasterLv, level);
        EXPECT_EQ(back.BankFileName, juce::String(juce::CharPointer_UTF8("/home/u/B\xc3\xa4nke & <co>/one.kpb")));
        EXPECT_EQ(back.InputSource, 3);
        EXPECT_EQ(back.PatchIdx, 126);
        expectAssigner(back.AssignerData, {1, 2, 3, 4, 5, 6, -1, -1, -1, -1, 42, -1}, true);
    }

    GlobalData::getInstance()->getSetting().BankFolder = "/media/banks";
    ASSERT_TRUE(GlobalData::getInstance()->save());
    GlobalData::deleteInstance();
    EXPECT_EQ(GlobalData::getInstance()->getSetting().BankFolder, "/media/banks");
}

// Keeps the order of the file, so comparing the lists checks the sequence of the tags as well as
// their names.
std::vector<juce::String> childTags(const juce::XmlElement& element)
{
    std::vector<juce::String> tags;
    for (auto* child : element.getChildIterator())
        tags.push_back(child->getTagName());
    return tags;
}

TEST_F(SettingsTest, FilesHaveTheirFixedLayout)
{
    // Changed from its default of false so that the written word for true can be checked below.
    InstanceData::getInstance()->getSetting().AssignerData.Enable = true;
    ASSERT_TRUE(InstanceData::getInstance()->save());
    ASSERT_TRUE(GlobalData::getInstance()->save());

    const auto text = userFile("KpmSettings.xml").loadFileAsString();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    EXPECT_FALSE(text.contains("<!DOCTYPE"));

    const auto root = juce::parseXML(text);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "GlobalData_Setting");
    EXPECT_EQ(childTags(*root),
              (std::vector<juce::String>{"BankFileName", "InputSource", "MasterLv", "PatchIdx", "AssignerData"}));
    EXPECT_EQ(childTags(*root->getChildByName("AssignerData")),
              (std::vector<juce::String>{"GS_Assign1", "GS_Assign2", "GS_Assign3", "GS_Assign4", "GS_Assign5",
                                         "GS_AssignQ7v", "GS_Assign1ex", "GS_Assign2ex", "GS_Assign3ex", "GS_Assign4ex",
                                         "GS_Assign5ex", "GS_AssignQ7vex", "Enable"}));
    EXPECT_EQ(root->getChildByName("AssignerData")->getChildByName("Enable")->getAllSubText(), "true");
    // Compared as a number, since the count of digits written for the level is not part of the
    // layout.
    EXPECT_EQ(root->getChildByName("MasterLv")->getAllSubText().getFloatValue(), 0.5f);

    const auto global = juce::parseXML(userFile("GlobalSetting.xml"));
    ASSERT_NE(global, nullptr);
    EXPECT_EQ(global->getTagName(), "GlobalUserInf_Setting");
    EXPECT_EQ(childTags(*global), (std::vector<juce::String>{"BankFolder"}));
}

TEST_F(SettingsTest, FailedWriteIsLoggedAndLeavesNothingBehind)
{
    // A folder (with content, so it cannot simply be removed) where the file
    // should be: the rename into place fails.
    ASSERT_TRUE(userFile("KpmSettings.xml").getChildFile("keep").create().wasOk());

    EXPECT_FALSE(InstanceData::getInstance()->save());
    EXPECT_TRUE(EngineTest::logHasLine("Error when saving: " + userFile("KpmSettings.xml").getFullPathName()));
    // The folder in the way must survive with its content; a failed save may not clear it to make
    // room.
    EXPECT_TRUE(userFile("KpmSettings.xml").getChildFile("keep").existsAsFile());

    // Looks for files and not folders, directly in the setting folder. The folder standing at
    // KpmSettings.xml is thus left out, while a temporary file with the .xml ending would be
    // found.
    const auto left = EngineTest::userSettingFolder().findChildFiles(juce::File::findFiles, false, "*.xml");
    EXPECT_TRUE(left.isEmpty()) << left[0].getFullPathName();
}

TEST_F(SettingsTest, SavingWorksWithoutAnInstalledSettingsFolder)
{
    // With neither a user folder nor an installed setting folder to copy from, save has to create
    // the path itself.
    dropUserFolder();

    InstanceData::getInstance()->getSetting().PatchIdx = 5;
    ASSERT_TRUE(InstanceData::getInstance()->save());
    EXPECT_EQ(readFresh().PatchIdx, 5);
}
} // namespace
