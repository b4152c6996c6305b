/*
 * Checks parseTable against a small made-up set of modules, so no bundles are needed. One test
 * reads a table of two patches and looks at items, values and wiring; the other feeds one faulty
 * table after another and compares the full message. Both go through parse, which passes the local
 * lookup along.
 */
#include "BankTable.h"

#include <gtest/gtest.h>

namespace
{
// Two module types; "Amp" has a name with a blank and an unnamed first slot.
bool lookup(const std::string& type, bankgen::ModuleParameters& out, std::string& error)
{
    // The unnamed slot still takes index 0, so "GAIN" is value 1 and "PRE 1" is value 2 in the
    // checks below.
    if (type == "Amp")
        out = {{"", "GAIN", "PRE 1"}, {0.0f, 0.5f, 0.25f}};
    else if (type == "Fx")
        out = {{"On/Off", "Mix"}, {1.0f, 0.75f}};
    else
    {
        error = "no bundle";
        return false;
    }
    return true;
}

bool parse(const std::string& text, std::vector<PatchRecord>& patches, std::string& error)
{
    return bankgen::parseTable(text, lookup, patches, error);
}

TEST(BankTable, PatchesTakeTheirItemsInOrderWithTheModulesStartValues)
{
    std::vector<PatchRecord> patches;
    std::string error;
    // The cab line follows the amp line and joins its item, so four module lines give three items:
    // effect, amp model, effect.
    ASSERT_TRUE(parse("# comment\n\npatch  Clean One \nlevel 0.4\nfx Fx Mix=0.2\namp Amp \"PRE 1\"=0.9\ncab Fx\n"
                      "fx Fx\npatch Plain\nfx Fx\n",
                      patches, error))
        << error;
    // Asserted, not just expected, because the indexing below would run past the vector otherwise.
    ASSERT_EQ(patches.size(), 2u);

    const auto& first = patches[0];
    EXPECT_EQ(first.name, "Clean One");
    EXPECT_EQ(first.patchLevel, 0.4f);
    ASSERT_EQ(first.items.size(), 3u);
    EXPECT_EQ(first.items[0].effect.getTypeName(), "Fx");
    EXPECT_EQ(first.items[0].effect.getValue(0), 1.0f);
    EXPECT_EQ(first.items[0].effect.getValue(1), 0.2f);
    ASSERT_EQ(first.items[1].kind, FloorItem::Kind::ampModel);
    EXPECT_EQ(first.items[1].amplifier->getValue(1), 0.5f);
    EXPECT_EQ(first.items[1].amplifier->getValue(2), 0.9f);
    EXPECT_EQ(first.items[1].cabinet->getTypeName(), "Fx");
    EXPECT_FALSE(first.items[1].microphone.has_value());
    // In series from the input through every item to the output.
    ASSERT_EQ(first.rows.size(), 4u);
    EXPECT_EQ(first.rows[0].nextEntry[0], 1);
    EXPECT_EQ(first.rows[2].nextEntry[0], 3);
    EXPECT_EQ(first.rows[3].nextEntry[0], RoutingRow::outputEntry);

    // Without an amp model the floor still gets its one, empty, at the end.
    const auto& plain = patches[1];
    // No level line was given, so the value from makeEmpty must remain.
    EXPECT_EQ(plain.patchLevel, PatchRecord::defaultPatchLevel);
    ASSERT_EQ(plain.items.size(), 2u);
    EXPECT_EQ(plain.items[1].kind, FloorItem::Kind::ampModel);
    EXPECT_FALSE(plain.items[1].amplifier.has_value());
}

TEST(BankTable, LinesItCannotTakeAreNamedWithTheirNumber)
{
    // Each table fails at the line its message names; the name in the length case has 25
    // characters, one more than allowed.
    const struct
    {
        const char* text;
        const char* error;
    } cases[] = {
        {"fx Fx\n", "line 1: \"fx\" before the first patch"},
        {"patch A\nfx Gone\n", "line 2: Gone: no bundle"},
        {"patch A\nfx Fx Level=1\n", "line 2: Fx has no parameter \"Level\"; it has \"On/Off\", \"Mix\""},
        {"patch A\nfx Fx Mix=1.5\n", "line 2: the value of \"Mix\" is not a number within 0..1"},
        {"patch A\nfx Fx Mix=loud\n", "line 2: the value of \"Mix\" is not a number within 0..1"},
        {"patch A\nfx Fx Mix\n", "line 2: \"Mix\" is not PARAM=VALUE"},
        {"patch A\namp Amp \"PRE 1=0.5\n", "line 2: unmatched quote"},
        {"patch A\namp Amp\namp Amp\n", "line 3: an amp model holds one amp"},
        {"patch A\nlevel 2\n", "line 2: the level is one number within 0..1"},
        {"patch A\nreverb Fx\n", "line 2: unknown keyword \"reverb\""},
        {"patch A name of 25 characters!!\n", "line 1: a patch name has 1 to 24 characters"},
        {"patch A\nfx\n", "line 2: a module type is missing"},
    };

    for (const auto& c : cases)
    {
        // Fresh for each case, since parseTable appends to the vector and never clears it.
        std::vector<PatchRecord> patches;
        std::string error;
        EXPECT_FALSE(parse(c.text, patches, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
}
} // namespace
