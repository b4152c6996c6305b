/*
 * Checks the text report on bank and patch files and the reading and writing of single patch
 * files. Banks are built in memory as a 4-byte length word and 128 chunks, damaged at chosen
 * offsets and then described from disk or straight from memory. The report must name the damage in
 * an exact line and also turn its valid flag off. The file test shows that a patch file holds one
 * chunk and nothing else.
 */
#include "PatchReport.h"
#include "PatchFile.h"
#include "PatchTestSupport.h"

#include <gtest/gtest.h>

using namespace PatchTest;

namespace
{
// Compares whole lines, so leading spaces count and a longer line that merely contains the text
// does not match.
bool hasLine(const juce::String& text, const juce::String& line)
{
    return juce::StringArray::fromLines(text).contains(line);
}
} // namespace

TEST(PatchReportTest, BankListsNamesTypesAndCrcStatePerSlot)
{
    auto bank = bankOf(encode(sampleRecord("Lead")));
    // Every slot holds the same chunk, so slot k starts at 4 + k x chunkLength.
    const auto chunkLength = encode(sampleRecord("Lead")).size();
    // Slot 3's body is damaged: its CRC no longer matches, the walk goes on.
    bank[4 + 3 * chunkLength + 92 + 10] ^= 0x40;

    const auto folder = freshFolder("PatchReport");
    const auto file = folder.getChildFile("Live.kpb");
    ASSERT_TRUE(writeFile(file, bank));

    const auto report = PatchReport::describeFile(file);
    EXPECT_FALSE(report.valid);
    const auto& text = report.text;
    EXPECT_TRUE(text.startsWith("Live.kpb: INVALID bank\n")) << text;
    EXPECT_TRUE(hasLine(text, "slot 0 \"Lead\": CRC ok, 3 floor items, pick-up select 2, patch level 0.625")) << text;
    EXPECT_TRUE(hasLine(text, "  item 0: effect \"Drive\"")) << text;
    EXPECT_TRUE(hasLine(text, "  item 1: amp model: amplifier \"Amp\", cabinet none, microphone \"Mic\"")) << text;
    EXPECT_TRUE(hasLine(text, "slot 3 \"Lead\": CRC mismatch")) << text;
    EXPECT_TRUE(hasLine(text, "slot 127 \"Lead\": CRC ok, 3 floor items, pick-up select 2, patch level 0.625")) << text;

    // The same XOR again restores the byte, which proves that this one bit made the bank invalid.
    bank[4 + 3 * chunkLength + 92 + 10] ^= 0x40;
    ASSERT_TRUE(writeFile(file, bank));
    EXPECT_TRUE(PatchReport::describeFile(file).valid);
}

TEST(PatchReportTest, FindingsThatMakeAFileInvalid)
{
    const auto chunk = encode(sampleRecord("One"));
    auto bank = bankOf(chunk);

    auto offByOne = bank;
    // The length word holds the size of the whole file, its own four bytes included.
    put32(offByOne, 0, (std::uint32_t)bank.size() - 1);
    auto cut = bank;
    // Keeps 100 whole chunks and 50 bytes, too few for a 92-byte header. The length word is
    // corrected on the next line so that it is not the cause.
    cut.resize(4 + 100 * chunk.size() + 50);
    put32(cut, 0, (std::uint32_t)cut.size());
    auto trailing = chunk;
    trailing.push_back(0);
    auto extraChunk = bank;
    extraChunk.insert(extraChunk.end(), chunk.begin(), chunk.end());
    put32(extraChunk, 0, (std::uint32_t)extraChunk.size());
    auto badLayout = chunk;
    // 92 plus the assigner length is where the netlist starts, and its first word is the item
    // count.
    put32(badLayout, 92 + get32(chunk, 84), 101); // F above 100
    fixCrc(badLayout);

    struct Case
    {
        const char* name;
        bool bank;
        Bytes bytes;
        std::string line;
    } const cases[] = {
        {"length word off by one", true, offByOne,
         "bank: length word " + std::to_string(bank.size() - 1) + ", file size " + std::to_string(bank.size()) +
             " (mismatch)"},
        {"bank cut short", true, cut, "bank holds 100 readable chunks of 128"},
        {"129 chunks", true, extraChunk, "bank holds " + std::to_string(chunk.size()) + " bytes after its 128th chunk"},
        {"bytes after a single chunk", false, trailing, "file holds 1 bytes after the chunk"},
        {"body layout", false, badLayout, "patch \"One\": CRC ok, body layout invalid"},
        {"not a chunk", false, Bytes(100, 'x'), "patch: not a patch chunk (wrong magic)"},
    };

    for (const auto& c : cases)
    {
        const auto r = c.bank ? PatchReport::describeBank(c.bytes.data(), c.bytes.size())
                              : PatchReport::describePatch(c.bytes.data(), c.bytes.size());
        EXPECT_FALSE(r.valid) << c.name;
        // Looks for the one line that matters; the report may hold others. The full text is
        // printed on failure.
        EXPECT_TRUE(hasLine(r.text, c.line.c_str())) << c.name << "\n" << r.text;
    }
}

TEST(PatchReportTest, SinglePatchFileHoldsExactlyOneChunk)
{
    const auto folder = freshFolder("PatchFile");
    const auto file = folder.getChildFile("Solo.kpp");
    auto chunk = encode(sampleRecord("Solo"));
    auto withTail = chunk;
    withTail.insert(withTail.end(), {1, 2, 3});

    // Write accepts a block with three extra bytes and drops them, whereas read, further down,
    // refuses a file that has them.
    ASSERT_TRUE(PatchFile::write(file, toBlock(withTail)));
    EXPECT_EQ(readFile(file), chunk) << "only the chunk is written";

    juce::MemoryBlock read;
    ASSERT_TRUE(PatchFile::read(file, read));
    EXPECT_EQ(toBytes(read), chunk);
    EXPECT_TRUE(PatchReport::describeFile(file).valid);

    // Goes around PatchFile::write, which would have removed the tail.
    ASSERT_TRUE(writeFile(file, withTail));
    EXPECT_FALSE(PatchFile::read(file, read));

    auto broken = chunk;
    // The last byte belongs to the body, so the CRC no longer matches.
    broken.back() ^= 1;
    ASSERT_TRUE(writeFile(file, chunk));
    EXPECT_FALSE(PatchFile::write(file, toBlock(broken)));
    EXPECT_EQ(readFile(file), chunk) << "a refused write leaves the old file";
}
