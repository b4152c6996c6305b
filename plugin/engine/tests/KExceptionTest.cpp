/*
 * Checks the text of each report type, its line in the log, the optional dialog and the trimming
 * of the log file. The fixture empties the folders and opens a new log before each test, since
 * reports are checked by reading that log back. The dialog function is shared by the whole
 * process, so it is removed again after each test.
 */
#include "KException.h"
#include "EngineTestSupport.h"
#include "KErrorLog.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
class KExceptionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineTest::resetFolders();
        KErrorLog::open();
    }

    void TearDown() override
    {
        KException::setDialogFunction(nullptr);
        EngineTest::resetFolders();
    }
};

TEST_F(KExceptionTest, EveryReportCarriesItsTextAndReachesTheLog)
{
    // The table holds factories, so a report is built when its row runs and not while the table is
    // set up. The folder with percent signs must come out unchanged, which fails if the text is
    // used as a format string.
    const struct
    {
        std::function<std::unique_ptr<KException>()> make;
        const char* expected;
    } cases[] = {
        {[] { return std::make_unique<KExceptionAccessDenied>(); }, "File Access Denied."},
        {[] { return std::make_unique<KExceptionInvalidFolder>("/Volumes/X"); },
         "Folder /Volumes/X cannot be selected."},
        {[] { return std::make_unique<KExceptionInvalidFolder>("/Volumes/100%s %d/Banks"); },
         "Folder /Volumes/100%s %d/Banks cannot be selected."},
        {[] { return std::make_unique<KExceptionInvalidPatchData>(); }, "Invalid Patch Data."},
        {[] { return std::make_unique<KExceptionInvalidBankData>(); }, "Invalid Bank Data."},
        {[] { return std::make_unique<KExceptionUnInit>("Patch manager"); }, "Patch manager is not initialized."},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.expected);
        // Made and destroyed without ever being shown.
        EXPECT_EQ(c.make()->getMessage(), c.expected);
        EXPECT_TRUE(EngineTest::logHasLine(c.expected));
    }
}

// Lives outside the test so that the dialog function can reach it without a capture.
juce::String shownMessage;

TEST_F(KExceptionTest, ShowingGoesThroughTheInstalledDialog)
{
    KExceptionAccessDenied report;
    report.showErrorDialog(); // nothing installed: only logged

    shownMessage = {};
    KException::setDialogFunction([](const juce::String& message) { shownMessage = message; });
    report.showErrorDialog();
    EXPECT_EQ(shownMessage, "File Access Denied.");
}

TEST_F(KExceptionTest, LogStartsWithItsWelcomeAndIsCutToItsLast128KB)
{
    // SetUp has already opened the log. It is closed so that its file can be replaced and the next
    // open finds an oversized one.
    KErrorLog::close();
    const auto logFile = EngineTest::userSettingFolder().getChildFile("ErrLog.log");

    juce::MemoryOutputStream old;
    int lines = 0;
    while (old.getDataSize() < 200000)
        old << "old line " << lines++ << "\n";
    ASSERT_TRUE(logFile.replaceWithData(old.getData(), old.getDataSize()));
    const auto lastOldLine = "old line " + juce::String(lines - 1);

    KErrorLog::open();
    const auto log = juce::StringArray::fromLines(EngineTest::readLog());

    // 131072 is 128 * 1024; the extra 200 bytes leave room for what opening the log adds after the
    // cut.
    EXPECT_LE(logFile.getSize(), 131072 + 200);
    EXPECT_FALSE(log.contains("old line 0"));
    EXPECT_GT(log.indexOf("KPM Plug-in log start:"), log.indexOf(lastOldLine));
    // indexOf gives -1 for an absent line, which would let the order check above pass on its own.
    EXPECT_GE(log.indexOf(lastOldLine), 0);
}
} // namespace
