/*
 * Checks the delivered resource folder through the same readers the panels use. Two tests walk the
 * .kpm bundles on disk and compare their names with the keys held in the catalog and the
 * combination file, so a bundle added or removed without its XML entry can fail here with no code
 * change. The last test builds a temporary install folder that links to the same resources and
 * fetches pictures through TypeLib.
 */
#include "KpmJuce_CatalogPageInfo.h"
#include "KpmJuce_CatalogXml.h"
#include "KpmJuce_CombiXml.h"

#include "FlyWeight.h"
#include "graph/TypeLib.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <set>

namespace
{
juce::File resources()
{
    const char* staged = std::getenv("KPM_RESOURCES_DIR");
    return juce::File(staged != nullptr ? staged : KPM_TEST_RESOURCES_DIR);
}

bool bundleExists(const juce::String& type) { return resources().getChildFile(type + ".kpm").existsAsFile(); }

// The delivered catalog as the panel reads it: pages 0 to 98 in file order,
// thumbnail pages naming later pages, every effect bundle but the fixed
// stages on a normal page under its type name, in a category that a drop
// area accepts.
TEST(GeneratedCatalog, PagesInOrderWithKnownKeys)
{
    KpmJuce_CatalogXml reader(resources().getChildFile(KpmJuce_CatalogXml::STR_CATALOG_XMLFILE));
    int position = 0;
    std::set<juce::String> keys;
    // The position advances in the loop header, so the continue taken for a thumbnail page still
    // counts that page.
    for (auto* page = reader.FirstPage(); page != nullptr; page = reader.NextPage(), ++position)
    {
        SCOPED_TRACE(position);
        EXPECT_EQ(KpmJuce_CatalogXml::GetNumber(page, "page-index"), position);
        if (reader.IsCurrentPageThumbnail())
        {
            for (const auto& s : KpmJuce_ThumbnailSources(page))
                EXPECT_GT(s.page, position);
            continue;
        }
        const int category = KpmJuce_CatalogXml::GetNumber(page, "category-index");
        for (auto* item : KpmJuce_PageItems(page))
        {
            const auto key = KpmJuce_CatalogItem::Read(item, true).info[KpmJuce_CatalogItem::picture].text;
            keys.insert(key);
            EXPECT_TRUE(category >= 0 && category <= 10) << key;
        }
    }
    EXPECT_EQ(position, 99);
    EXPECT_EQ(keys.count("AmpMdl"), 1u);
    // Bundles named here may be missing from the catalog; each other bundle in the folder must be
    // a key on some normal page.
    const std::set<juce::String> fixedStages = {"InStage",   "OutStage",  "LevelMeter",  "MonoToSt",     "StToMono",
                                                "PatchGain", "PickupSel", "RateStageIn", "RateStageOut", "Tuner"};
    for (const auto& file : resources().findChildFiles(juce::File::findFiles, false, "*.kpm"))
    {
        const auto type = file.getFileNameWithoutExtension();
        if (fixedStages.count(type) == 0)
        {
            EXPECT_EQ(keys.count(type), 1u) << type;
        }
    }
}

TEST(GeneratedCombinations, RecordsNameBundlesThatExist)
{
    KpmJuce_CombiXml combi(resources().getChildFile(KpmJuce_CombiXml::STR_COMBI_XMLFILE));
    ASSERT_GT(combi.getNumRecords(), 0);
    for (const auto& file : resources().findChildFiles(juce::File::findFiles, false, "*.kpm"))
    {
        const auto type = file.getFileNameWithoutExtension();
        const auto* r = combi.GetCombiData(type);
        if (r == nullptr)
            continue;
        for (const auto* part : {&r->amplifier, &r->cabinet, &r->microphone})
            EXPECT_TRUE(part->isEmpty() || bundleExists(*part)) << type << " names " << *part;
    }
    // A bundle without a record is skipped above, so these three fixed lookups keep the test from
    // passing when no record is found at all.
    for (const char* type : {"GtrAmp_01", "Cab_01", "Mic_01"})
        EXPECT_NE(combi.GetCombiData(type), nullptr) << type;
}
// The catalog's drag picture comes from a wrapper made without a
// controller and without the module's audio part.
TEST(GeneratedCatalog, DragPictureWithoutAController)
{
    juce::TemporaryFile install;
    // TemporaryFile only supplies an unused path, so the directory has to be made before the link
    // can go into it.
    ASSERT_TRUE(install.getFile().createDirectory().wasOk());
    ASSERT_TRUE(resources().createSymbolicLink(install.getFile().getChildFile("resources"), true));
    setenv("KPM_INSTALL_DIR", install.getFile().getFullPathName().toRawUTF8(), 1);
    {
        // The inner block ends both TypeLib objects before FlyWeight's instance is deleted and the
        // folder is removed.
        TypeLib lib("Drive_01", nullptr, false, true);
        const auto* thumb = lib.getThumb();
        ASSERT_NE(thumb, nullptr);
        EXPECT_GT(thumb->getWidth(), 0);
        EXPECT_EQ(lib.getModule(), nullptr);
        TypeLib unknown("NoSuchType", nullptr, false, true);
        EXPECT_EQ(unknown.getThumb(), nullptr);
    }
    FlyWeight::deleteInstance();
    // JUCE does not follow symbolic links here by default, so the link goes and the real resources
    // stay.
    install.getFile().deleteRecursively();
}
} // namespace
