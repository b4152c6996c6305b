/*
 * Loads small combination files from disk and checks which record a key finds. Each test writes
 * its text to a temporary file, builds a KpmJuce_CombiXml from it and then looks at the returned
 * pointers and the record count. Together the cases fix the order in which the sets are searched,
 * the exact matching of keys and the result for absent or broken input.
 */
#include "KpmJuce_CombiXml.h"

#include <gtest/gtest.h>

namespace
{
// The text in front of an element's children is its key. The odd entries are deliberate: Shared is
// both an amplifier and a microphone, MicSpaced has line breaks around it, and a second amp_set
// follows the first.
const char* const kCombinations = R"(<combination>
<amp_set>
  <amp>AmpA<cabi>CabA</cabi><mic>MicOnlyInAmp</mic></amp>
  <amp>AmpB<cabi>CabB</cabi></amp>
  <amp>Shared<cabi>CabFromAmp</cabi></amp>
  <other>NotAnAmp</other>
</amp_set>
<mic_set>
  <mic>MicA<cabi>CabA</cabi></mic>
  <mic>Shared<cabi>CabFromMic</cabi></mic>
  <mic>
MicSpaced
  </mic>
</mic_set>
<cabi_set>
  <cabi>CabA<mic>MicA</mic></cabi>
  <cabi>CabLone</cabi>
</cabi_set>
<amp_set><amp>SecondSetIgnored</amp></amp_set>
</combination>)";

// Null text leaves the file unwritten, which gives the missing-file case. The temporary file is
// deleted with this object, so it must outlive the reader's construction.
struct CombiFile
{
    explicit CombiFile(const char* text)
    {
        if (text != nullptr)
            file.getFile().replaceWithText(text);
    }
    juce::TemporaryFile file{".xml"};
};

struct Expected
{
    const char* key;
    bool found;
    const char* cabinet;
    const char* microphone;
    const char* amplifier;
};

TEST(CombiXml, Lookups)
{
    CombiFile f(kCombinations);
    KpmJuce_CombiXml combi(f.file.getFile());
    const Expected cases[] = {
        {"AmpA", true, "CabA", "MicOnlyInAmp", "AmpA"},
        {"AmpB", true, "CabB", "", "AmpB"},
        {"MicA", true, "CabA", "MicA", ""},
        {"CabA", true, "CabA", "MicA", ""},
        {"CabLone", true, "CabLone", "", ""},
        // An amplifier record comes before a microphone record of the key.
        {"Shared", true, "CabFromAmp", "", "Shared"},
        // A microphone named only inside an amplifier has no record.
        {"MicOnlyInAmp", false, "", "", ""},
        // Exact comparison: no case folding, no trimming.
        {"ampa", false, "", "", ""},
        {"MicSpaced", false, "", "", ""},
        {"NotAnAmp", false, "", "", ""},
        {"SecondSetIgnored", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        const auto* r = combi.GetCombiData(c.key);
        ASSERT_EQ(r != nullptr, c.found);
        if (r == nullptr)
            continue;
        EXPECT_EQ(r->key, c.key);
        EXPECT_EQ(r->cabinet, c.cabinet);
        EXPECT_EQ(r->microphone, c.microphone);
        EXPECT_EQ(r->amplifier, c.amplifier);
    }
    // The key keeps its white space exactly as in the file, including the two blanks before the
    // closing tag.
    EXPECT_NE(combi.GetCombiData("\nMicSpaced\n  "), nullptr);
    // Three amplifiers, three microphones and two cabinets. Shared counts twice, so a repeated key
    // hides the later record without dropping it.
    EXPECT_EQ(combi.getNumRecords(), 3 + 3 + 2);
}

TEST(CombiXml, MissingOrMalformedFileHasNoRecords)
{
    for (const char* text : {static_cast<const char*>(nullptr), "<combination><amp_set><amp>A</amp_set>",
                             "<combination><mic_set><mic>MicA</mic></mic_set></combination>"})
    {
        CombiFile f(text);
        KpmJuce_CombiXml combi(f.file.getFile());
        EXPECT_EQ(combi.GetCombiData("A"), nullptr);
        // The last text is well formed and merely lacks the other sets, so its one microphone
        // still counts. The null test comes first because the string must not be built from null.
        EXPECT_EQ(combi.getNumRecords(), text != nullptr && juce::String(text).contains("MicA") ? 1 : 0);
    }
}
} // namespace
