/*
 * Runs table-driven checks on three helpers: XML lookup by path, string splitting, and conversion
 * between 8-bit and 16-bit text. The XML tests parse one shared description and look up elements,
 * text and integers in it, by plain paths and by paths with attribute conditions, including
 * missing nodes and text that does not parse. The splitting and conversion tests hand prepared
 * buffers to free functions and check both the result and what must stay untouched around it.
 * Loops put the current case in a SCOPED_TRACE, so a failure names its input.
 */
#include "EngineTestSupport.h"
#include "KPMSplitString.h"
#include "KXMLLib.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// The odd values are deliberate inputs: a height that is no number, a depth with leading blanks
// and a unit, a name with a nested tag, a Ctrl without index, and a lower-case ctrl among the Ctrl
// elements. Changing one shifts the expected results in the tables below.
const char* const description = R"(<?xml version="1.0" encoding="UTF-8"?>
<Desc>
  <Total><Width>120</Width><Height>abc</Height><Depth>  42px</Depth><Name>Room <b>Large</b></Name></Total>
  <Ctrls>
    <Ctrl id="a" index="1"/>
    <Ctrl id="b"/>
    <Ctrl id="c" index="0"/>
  </Ctrls>
  <Strict>
    <Ctrl id="s1" index="2" kind="knob">5</Ctrl>
    <Ctrl id="s2" index="2" kind="slider">7</Ctrl>
    <Ctrl id="s3" index="10"/>
    <ctrl id="s4" index="5"/>
  </Strict>
</Desc>)";

// An expectedInt of -1 also means that the element does not exist, so an element whose real value
// is -1 cannot be listed here.
struct PlainCase
{
    const char* path;
    int expectedInt; // with -1 as the default
    const char* expectedText;
};

// Text that does not start with a number reads as 0, not as the default: "abc" gives 0, while the
// missing element gives -1. "  42px" reads as 42, yet its text keeps the blanks. Nested text is
// joined, so Name gives "Room Large".
const PlainCase plainCases[] = {
    {"Total/Width", 120, "120"},   {"Total/Height", 0, "abc"},
    {"Total/Depth", 42, "  42px"}, {"Total/Name", 0, "Room Large"},
    {"Total/Missing", -1, ""},     {"total/Width", -1, ""}, // names are case-sensitive
    {"Total//Width", -1, ""},      {"", -1, ""},
};

TEST(KXMLLibTest, PlainPathsGiveTextIntegerOrDefault)
{
    KXMLDocument document{juce::String(description)};

    for (const auto& c : plainCases)
    {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(document.searchGetInt(c.path, -1), c.expectedInt);
        EXPECT_EQ(document.searchGetString(c.path), juce::String(c.expectedText));
        // Presence is derived from the integer column: Height expects 0 and so must be found,
        // Missing expects -1 and so must be null.
        EXPECT_EQ(document.search(c.path) != nullptr, c.expectedInt != -1);
    }
}

TEST(KXMLLibTest, DescriptionWithoutTotalGivesTheDefault)
{
    KXMLDocument document{juce::String("<Desc><Ctrls/></Desc>")};
    // Two different defaults show that the 0 is the caller's default and not a number read from
    // somewhere.
    EXPECT_EQ(document.searchGetInt("Total/Width", 0), 0);
    EXPECT_EQ(document.searchGetInt("Total/Width", 9), 9);
}

struct QueryCase
{
    const char* path;
    const char* expectedId; // nullptr: no element
};

// The first sibling in document order that meets all conditions wins. For index=2,kind=slider, s1
// passes the index but has kind knob, so s2 is chosen; swapping the conditions changes nothing.
const QueryCase queryCases[] = {
    {"Ctrls/Ctrl,index=1", "a"},
    // A Ctrl without the attribute satisfies the condition and comes first.
    {"Ctrls/Ctrl,index=0", "b"},
    {"Strict/Ctrl,index=2", "s1"},
    {"Strict/Ctrl,index=2,kind=slider", "s2"},
    {"Strict/Ctrl,kind=slider,index=2", "s2"},
    {"Strict/Ctrl,index=02", nullptr}, // compared as text
    {"Strict/Ctrl,index=1", nullptr},
    {"Strict/Ctrl,index=10", "s3"},
    {"Strict/Ctrl,index", "s1"},        // no equals sign: satisfied
    {"Strict/Ctrl,index=2=3", "s1"},    // three parts: satisfied
    {"Strict/Ctrl,colour=red", "s1"},   // attribute absent: satisfied
    {"Strict/Ctrl,index=", nullptr},    // empty value compared as text
    {"Strict/Ctrl,,kind=slider", "s2"}, // empty condition: satisfied
    {"Strict/ctrl,index=5", "s4"},
    {"Strict/Ctrl,index=5", nullptr},
    {"Strict/Ctrl,index=10/Sub", nullptr},
    {"Missing/Ctrl,index=2", nullptr},
    {"Strict,kind=none/Ctrl,index=2", "s1"}, // conditions on a step without the attribute
};

TEST(KXMLLibTest, QueryPathsChooseAmongSiblings)
{
    KXMLDocument document{juce::String(description)};

    for (const auto& c : queryCases)
    {
        SCOPED_TRACE(c.path);
        auto* found = document.searchQuery(c.path);

        // A missing element is turned into "(none)" on both sides, so one text comparison covers
        // found and not found without dereferencing null.
        const auto foundId = found != nullptr ? found->getStringAttribute("id") : juce::String("(none)");
        EXPECT_EQ(foundId, juce::String(c.expectedId != nullptr ? c.expectedId : "(none)"));
    }
}

TEST(KXMLLibTest, QueryTextAndInteger)
{
    KXMLDocument document{juce::String(description)};
    // The condition skips s1, the knob with text 5, and reaches s2 with text 7. With index=9 no
    // Ctrl matches, hence the default and the empty string.
    EXPECT_EQ(document.searchQueryGetInt("Strict/Ctrl,kind=slider", -5), 7);
    EXPECT_EQ(document.searchQueryGetString("Strict/Ctrl,index=2"), "5");
    EXPECT_EQ(document.searchQueryGetInt("Strict/Ctrl,index=9", -5), -5);
    EXPECT_EQ(document.searchQueryGetString("Strict/Ctrl,index=9"), "");
}

TEST(KXMLLibTest, NullStartAndBrokenDocumentGiveEmptyResults)
{
    // The static functions accept a null start element and answer as for a path that finds
    // nothing.
    EXPECT_EQ(KXMLLib::search(nullptr, "a"), nullptr);
    EXPECT_EQ(KXMLLib::searchQuery(nullptr, "a,b=c"), nullptr);
    EXPECT_EQ(KXMLLib::searchGetInt(nullptr, "a", 3), 3);
    EXPECT_EQ(KXMLLib::searchQueryGetString(nullptr, "a"), "");

    // Total is never closed, so there is no root at all, and lookups fall back to their defaults
    // instead of using the part that was readable.
    KXMLDocument broken{juce::String("<Desc><Total></Desc>")};
    EXPECT_EQ(broken.getRoot(), nullptr);
    EXPECT_EQ(broken.searchGetInt("Total", 4), 4);
    EXPECT_EQ(broken.searchQuery("Total"), nullptr);
}

// JUCE's parser never returns from a processing instruction inside an
// element that text follows; such documents read as not parsing.
TEST(KXMLLibTest, InstructionsAfterThePrologDoNotParse)
{
    const struct
    {
        const char* text;
        bool parses;
    } cases[] = {
        {"<a>x<?p?>y</a>", false},
        {"<a> <?p?>y</a>", false},
        {"<GlobalData_Setting><PatchIdx>1</PatchIdx><?xml version=\"1.0\"?>ng</GlobalData_Setting>", false},
        {"<?xml version=\"1.0\"?>\n<!-- c -->\n<?style x?>\n<a>1</a>", true},
        {"<a>x<!--c-->y<![CDATA[z]]></a>", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The check on the raw text and the document built from it must agree: a refused text
        // leaves the root null, an accepted one gives a root.
        EXPECT_EQ(KXMLDocument::isSafeToParse(c.text), c.parses);
        KXMLDocument document{juce::String(c.text)};
        EXPECT_EQ(document.getRoot() != nullptr, c.parses);
    }
}

TEST(KXMLLibTest, DocumentFromFileParsesOnceAndKeepsItsRoot)
{
    const auto file = EngineTest::root().getChildFile("desc.xml");
    // Asserted, because without the file the checks below would say nothing about reading it.
    ASSERT_TRUE(file.replaceWithText(description));

    KXMLDocument document(file);
    auto* root = document.getRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getTagName(), "Desc");
    // The same pointer is expected on the second call, so callers may hold on to the root while
    // the document lives.
    EXPECT_EQ(document.getRoot(), root);
    EXPECT_EQ(document.searchGetInt("Total/Width", 0), 120);
}

struct SplitCase
{
    const char* text;
    std::vector<const char*> pieces;
};

TEST(SplitStringTest, EverySeparatorStartsAPiece)
{
    // A text with n separators gives n + 1 pieces, empty ones included: "a,b," has two commas and
    // gives "a", "b" and "". The empty text still gives one empty piece.
    const SplitCase cases[] = {
        {"a,,b", {"a", "", "b"}}, {"abc", {"abc"}}, {"", {""}}, {",", {"", ""}}, {"a,b,", {"a", "b", ""}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        // The entry already present proves that SplitString appends to the array instead of
        // clearing it.
        juce::StringArray out{"kept"};
        KPMUtilities::SplitString(out, c.text, ',');

        // The size has to be checked first: a StringArray answers an index out of range with an
        // empty string, so a lost empty piece at the end would otherwise compare equal.
        ASSERT_EQ(out.size(), (int)c.pieces.size() + 1);
        EXPECT_EQ(out[0], "kept");

        for (size_t i = 0; i < c.pieces.size(); ++i)
            EXPECT_EQ(out[(int)i + 1], juce::String(c.pieces[i]));
    }
}

struct ConvertCase
{
    const char* name;
    int n;
    const char* expected;
};

TEST(TextConverterTest, SixteenBitToEightBitStopsAtCapacity)
{
    // n counts the terminating zero: with n = 4, "Phase" leaves room for three characters, "Pha",
    // and n = 1 leaves room for none.
    const ConvertCase cases[] = {
        {"Phase", 4, "Pha"},   {"Phase", 5, "Phas"}, {"Phase", 6, "Phase"},
        {"Phase", 9, "Phase"}, {"", 1, ""},          {"A", 1, ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(c.n));
        // 16-bit little-endian units with the terminating unit.
        std::vector<char> wide(2 * (std::strlen(c.name) + 1), 0);
        // Just the low byte of each unit is written; the high byte stays 0 from the fill, which is
        // right for these ASCII names.
        for (size_t i = 0; i < std::strlen(c.name); ++i)
            wide[2 * i] = c.name[i];

        // Four spare bytes filled with 0x7f follow the capacity, so a write at index n shows up as
        // a changed byte.
        std::vector<char> dest((size_t)c.n + 4, 0x7f);
        win16bitascstr2mac8bitstr(dest.data(), wide.data(), c.n);

        EXPECT_STREQ(dest.data(), c.expected);
        EXPECT_EQ(dest[(size_t)c.n], 0x7f) << "wrote past the capacity";
    }
}

TEST(TextConverterTest, EightBitToSixteenBitEndsWithAZeroUnit)
{
    // Here n counts 16-bit units with the terminator: "AB" with n = 2 gives the unit for 'A' and a
    // zero unit, bytes 0 to 3, and byte 4 must keep its fill.
    const ConvertCase cases[] = {
        {"Phase", 4, "Pha"}, {"Phase", 6, "Phase"}, {"Phase", 8, "Phase"}, {"", 1, ""}, {"AB", 2, "A"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " n=" + std::to_string(c.n));
        std::vector<char> dest(2 * (size_t)c.n + 4, 0x7f);
        mac8bitstr2win16bitascstr(dest.data(), c.name, c.n);

        const auto length = std::strlen(c.expected);
        for (size_t i = 0; i < length; ++i)
        {
            EXPECT_EQ(dest[2 * i], c.expected[i]);
            EXPECT_EQ(dest[2 * i + 1], 0);
        }
        // Both bytes of the terminator are checked, since a single zero byte would not end 16-bit
        // text.
        EXPECT_EQ(dest[2 * length], 0);
        EXPECT_EQ(dest[2 * length + 1], 0);
        EXPECT_EQ(dest[2 * (size_t)c.n], 0x7f) << "wrote past the capacity";
    }
}
} // namespace
