/*
 * Reads the generated resource folder back and compares it with what the modules and the artgen
 * tables say, so the folder must be built before these tests run. Helpers turn a type name into
 * its parsed description or a named picture; checkDescription receives both, together with the
 * parameters to hold them against, and reports failures itself. Built archives go through that
 * check with probed parameters, in-memory descriptions with made-up ones. The catalog and
 * combination documents are flattened into records first and then compared with the catalog
 * entries. The last test writes, and does so in a temporary folder.
 */
#include "ModuleData.h"
#include "ArchiveReader.h"
#include "Catalog.h"
#include "CatalogLayout.h"
#include "CommonFrames.h"
#include "DescriptionCheck.h"
#include "Faceplate.h"
#include "KXMLLib.h"
#include "ModuleProbe.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

namespace
{
// KPM_RESOURCES_DIR takes precedence over the path compiled in, so the same test binary can be
// pointed at another folder. Either one should be absolute, as juce::File expects.
juce::File resources()
{
    const char* dir = std::getenv("KPM_RESOURCES_DIR");
    return juce::File(dir != nullptr ? juce::String(dir) : juce::String(KPM_TEST_RESOURCES_DIR));
}

// The engine's image lookup: "Common:<name>" from the shared archive, other
// names from the type's own; a name without a dot is a PNG.
juce::Image archivedPicture(const juce::String& type, const juce::String& name)
{
    juce::String group = type, file = name;
    // The prefix is seven characters long: "Common:knob07" becomes group "Common" and file
    // "knob07", while "faceplate.png" stays in the type's own group.
    if (name.startsWith("Common:"))
    {
        group = "Common";
        file = name.substring(7);
    }
    // A name that contains a dot is taken to carry its suffix already, so "knob07" becomes
    // "knob07.png" and "faceplate.png" is left alone.
    if (!file.containsChar('.'))
        file += ".png";
    // The reader takes one string, the archive's path followed by the path inside it.
    // "Common:knob07" therefore asks for Common.krc/resource/knob07.png under the resource folder.
    const auto path = resources().getChildFile(group + ".krc").getFullPathName() + "/resource/" + file;
    // The holder deletes the returned image at the end of the scope. Returning a copy is still
    // fine, because juce::Image shares its pixels by reference count. A null result turns into an
    // invalid image, so callers have one kind of failure to test for.
    std::unique_ptr<juce::Image> image(ArchiveReader::createImage(path));
    return image != nullptr ? *image : juce::Image();
}

std::unique_ptr<juce::XmlElement> archivedDescription(const juce::String& type)
{
    // The description lies at the top of the archive, not under "resource" like the pictures. Text
    // that does not parse gives null, so a caller has to test the result before using it.
    const auto text =
        ArchiveReader::createString(resources().getChildFile(type + ".krc").getFullPathName() + "/EfxType.xml");
    return juce::parseXML(text);
}

// Pictures of a description not yet packed: its own pictures and the
// shared frames, looked up by the same names.
artgentest::PictureLookup unpackedPictures(const artgen::ModuleResources& r)
{
    // The lookup keeps a reference to the resources, not a copy, so they must outlive the returned
    // function.
    return [&r](const juce::String& name) -> juce::Image
    {
        if (name.startsWith("Common:"))
        {
            const auto frame = name.substring(7);
            // A set with a frame count of zero is still tried once, as frame 0. Frames are
            // compared by name first and drawn only on a match, which spares rendering the whole
            // set for one picture.
            for (const auto& set : artgen::commonFrames())
                for (int f = 0; f < juce::jmax(1, set.frames); ++f)
                    if (set.frameName(f) == frame)
                        return set.render(f);
            // An unknown shared name fails here instead of falling through to the module's own
            // pictures, so a missing frame cannot be hidden by a local picture.
            return {};
        }
        // Both spellings are accepted: a picture stored as "faceplate.png" is found by "faceplate"
        // and by "faceplate.png".
        for (const auto& p : r.pictures)
            if (p.name == name || p.name == name + ".png")
                return p.image;
        return {};
    };
}

class EditorData : public ::testing::Test
{
protected:
    // Keeps JUCE's GUI side initialised while a test runs. GoogleTest builds a new fixture for
    // each test, so the initialiser is set up and released around every one of them.
    juce::ScopedJuceInitialiser_GUI juce;
};

TEST_F(EditorData, EveryBuiltBundleHasADescriptionTheEditorCanUse)
{
    const auto types = artgen::bundleTypes(resources());
    // Without this, an empty or wrong folder would skip the loop and check no bundle.
    ASSERT_FALSE(types.isEmpty()) << "no bundles in " << resources().getFullPathName();
    for (const auto& type : types)
    {
        SCOPED_TRACE(type.toStdString());
        artgen::ModuleInfo info;
        std::string why;
        // The probe fills info with what the module itself reports, which is the yardstick for its
        // description. An ASSERT leaves the whole test, so the types after a failing one are not
        // visited.
        ASSERT_TRUE(artgen::probeModule(resources().getFullPathName().toStdString(), type.toStdString(), info, why))
            << why;
        auto root = archivedDescription(type);
        ASSERT_NE(nullptr, root);
        artgentest::checkDescription(*root, info,
                                     [&type](const juce::String& name) { return archivedPicture(type, name); });
    }
    // AmpMdl is not probed here. Its ModuleInfo has just the type set, and the remaining fields
    // keep their defaults.
    artgen::ModuleInfo ampModel;
    ampModel.type = "AmpMdl";
    auto root = archivedDescription("AmpMdl");
    ASSERT_NE(nullptr, root);
    artgentest::checkDescription(*root, ampModel,
                                 [](const juce::String& name) { return archivedPicture("AmpMdl", name); });
}

TEST_F(EditorData, FixedStagesDescribeTheSignalStripFadersAndTheMeterScale)
{
    struct Case
    {
        const char* type;
        int index;
    };
    for (const auto& c : {Case{"PatchGain", 0}, Case{"OutStage", 2}})
    {
        SCOPED_TRACE(c.type);
        auto root = archivedDescription(c.type);
        ASSERT_NE(nullptr, root);
        // Selects the control by its index attribute; for OutStage the query reads
        // "Ctrls/Ctrl,index=2".
        auto* e = KXMLLib::searchQuery(root.get(), "Ctrls/Ctrl,index=" + juce::String(c.index));
        ASSERT_NE(nullptr, e);
        // A strip fader's place in the list and the parameter it drives are the same number, 0 for
        // PatchGain and 2 for OutStage.
        EXPECT_EQ(c.index, e->getIntAttribute("prm", 0));
        EXPECT_EQ(juce::String("Knob"), KXMLLib::searchGetString(e, "Type"));
        // The fallback of 0 differs from the expected 32, 34 and 1, so a missing element fails
        // just like a wrong value.
        EXPECT_EQ(32, KXMLLib::searchGetInt(e, "Width", 0));
        EXPECT_EQ(34, KXMLLib::searchGetInt(e, "Height", 0));
        EXPECT_EQ(1, KXMLLib::searchGetInt(e, "InitWhenCtrlClick", 0));
    }
    auto meter = archivedDescription("LevelMeter");
    ASSERT_NE(nullptr, meter);
    // The meter divides by minus this minimum.
    const int dispMin = KXMLLib::searchQueryGetInt(meter.get(), "Ctrls/Ctrl,index=0/DispMin", 0);
    // With -20 the divisor is 20. A missing element would read as the fallback 0, so it fails here
    // too.
    EXPECT_EQ(-20, dispMin);
}

// Kinds whose bundles may not be built yet, from what such modules report.
TEST_F(EditorData, DescriptionsOfEveryKindHoldTheRules)
{
    // Builds a parameter as a module would report it. One step marks a switch; a higher count
    // leaves isSwitch false.
    auto param = [](const char* name, int steps, float value = 0.5f, bool time = false)
    {
        artgen::ParameterInfo p;
        p.name = name;
        p.steps = steps;
        p.isSwitch = steps == 1;
        p.value = value;
        p.takesTime = time;
        return p;
    };
    std::vector<artgen::ModuleInfo> modules(5);
    modules[0].type = "Cab_08";
    modules[0].parameters = {param("", 300), param("LEVEL", 300)};
    modules[1].type = "Mic_02";
    modules[1].parameters = {param("", 300), param("DISTANCE", 16), param("POSITION", 100)};
    // A delay with tap tempo and a selector, two outputs.
    modules[2].type = "TapeEcho";
    modules[2].outJacks = 2;
    // TIME is the one parameter flagged as taking a time. The list mixes switches, a five-step
    // selector, plain ranges and an unnamed entry, so the layout has to place different kinds of
    // control together.
    modules[2].parameters = {param("On/Off", 1, 1.0f), param("TIME", 300, 0.3f, true),
                             param("MODE", 5),         param("FEEDBACK", 300),
                             param("", 300),           param("MIX", 100),
                             param("TAILS", 1)};
    // A pedal with its treadle.
    modules[3].type = "PedalFx_01";
    modules[3].parameters = {param("On/Off", 1), param("PEDAL", 127), param("Q", 3)};
    // An amplifier with many channels' worth of controls.
    modules[4].type = "MultiAmp_01";
    // Of the 26 parameters, index 0 is an unnamed switch, 7, 14 and 21 are BRIGHT switches, and
    // the other 22 are GAIN with 300 steps. Names therefore repeat within one module.
    for (int i = 0; i < 26; ++i)
        modules[4].parameters.push_back(param(i == 0 ? "" : (i % 7 == 0 ? "BRIGHT" : "GAIN"), i % 7 == 0 ? 1 : 300));
    for (const auto& m : modules)
    {
        SCOPED_TRACE(m.type);
        // Description and pictures come from one call. The result must stay alive until
        // checkDescription returns, since the lookup refers to it.
        const auto r = artgen::buildModuleResources(m);
        auto xml = artgen::toXml(r.description);
        // The engine reads the description from its text.
        auto root = juce::parseXML(xml->toString());
        ASSERT_NE(nullptr, root);
        artgentest::checkDescription(*root, m, unpackedPictures(r));
        std::set<juce::String> names;
        // Names are compared in lower case, so "Knob.png" and "knob.png" would count as a clash;
        // insert reports false for the second one.
        for (const auto& p : r.pictures)
            EXPECT_TRUE(names.insert(p.name.toLowerCase()).second) << p.name;
    }
}

struct CatalogItem
{
    int page;
    int category;
    juce::String key;
    // Where the item's picture sits on its page, with the vertical shift of readCatalog already
    // applied.
    juce::Rectangle<int> target;
};

// Reads the catalog as its reader does: the pages are the children of the
// root's first child; a normal page reads at most "num" items.
std::vector<CatalogItem> readCatalog(const juce::XmlElement& root, std::vector<const juce::XmlElement*>& pages)
{
    std::vector<CatalogItem> items;
    auto* list = root.getFirstChildElement();
    if (list == nullptr)
        return items;
    for (auto* page : list->getChildIterator())
    {
        // Thumbnail pages are recorded as well, so a position in this list can be compared with
        // the page-index attribute.
        pages.push_back(page);
        if (page->getStringAttribute("thumbnail") == "true")
            continue;
        // With "num" at 2 and three items, the third is not read and later shows up as missing. A
        // page without the attribute reads as 0 and yields nothing.
        int left = page->getIntAttribute("num");
        for (auto* item : page->getChildWithTagNameIterator("item"))
        {
            if (left-- <= 0)
                break;
            auto* t = item->getChildByName("grp-target");
            // An item without a grp-target is kept with an empty key and rectangle instead of
            // being dropped. The stored top is the document's y less 18, so y=18 becomes row 0 of
            // the 300 x 424 area tested later.
            items.push_back({page->getIntAttribute("page-index"), page->getIntAttribute("category-index"),
                             t != nullptr ? t->getAllSubText() : juce::String(),
                             t != nullptr
                                 ? juce::Rectangle<int>(t->getIntAttribute("x"), t->getIntAttribute("y") - 18,
                                                        t->getIntAttribute("width"), t->getIntAttribute("height"))
                                 : juce::Rectangle<int>()});
        }
    }
    return items;
}

TEST_F(EditorData, CatalogListsEveryModuleOnceInItsTab)
{
    auto root = juce::parseXML(resources().getChildFile("KJ_catalog.xml"));
    ASSERT_NE(nullptr, root);
    std::vector<const juce::XmlElement*> pages;
    const auto items = readCatalog(*root, pages);

    // Must hold before the loops below, which index the page list by fixed page numbers.
    ASSERT_EQ((size_t)artgen::kCatalogPages, pages.size());
    for (int i = 0; i < artgen::kCatalogPages; ++i)
        EXPECT_EQ(i, pages[(size_t)i]->getIntAttribute("page-index"));
    for (int c = 0; c < artgen::kCategoryCount; ++c)
    {
        // A tab's first page is its thumbnail page, and the grid on it names the range of normal
        // pages behind it. A tab with pages 4 to 7 must give first-page 5 and last-page 7.
        const auto& tab = artgen::categoryTabs()[(size_t)c];
        const auto* first = pages[(size_t)tab.firstPage];
        EXPECT_EQ(juce::String("true"), first->getStringAttribute("thumbnail"));
        auto* grid = first->getChildByName("thumbnail");
        ASSERT_NE(nullptr, grid);
        EXPECT_EQ(tab.firstPage + 1, grid->getIntAttribute("first-page"));
        EXPECT_EQ(tab.lastPage, grid->getIntAttribute("last-page"));
        EXPECT_GE(first->getIntAttribute("num"), 1);
        for (int p = tab.firstPage; p <= tab.lastPage; ++p)
            EXPECT_EQ(c, pages[(size_t)p]->getIntAttribute("category-index")) << "page " << p;
    }

    std::map<juce::String, int> seen;
    for (const auto& item : items)
    {
        const auto* entry = artgen::findCatalogEntry(item.key);
        ASSERT_NE(nullptr, entry) << item.key;
        EXPECT_EQ(entry->category, item.category) << item.key;
        const auto& tab = artgen::categoryTabs()[(size_t)entry->category];
        // The lower bound is exclusive because the first page of a tab holds the thumbnails, not
        // items.
        EXPECT_TRUE(item.page > tab.firstPage && item.page <= tab.lastPage) << item.key;
        EXPECT_TRUE(juce::Rectangle<int>(300, 424).contains(item.target)) << item.key;
        const auto size = artgen::thumbnailSize(artgen::kindOf(item.key));
        // Subtracting the corners gives the size as a point: a target at (10, 20) measuring 80 x
        // 60 yields (90, 80) - (10, 20) = (80, 60).
        EXPECT_EQ(size, item.target.getBottomRight() - item.target.getPosition()) << item.key;
        ++seen[item.key];
    }
    // Covers the other direction, entries that no page lists. Indexing the map creates a 0 for an
    // unseen key, so an absent entry fails with 0 and a doubled one with 2.
    for (const auto& e : artgen::catalogEntries())
        EXPECT_EQ(1, seen[e.key]) << e.key;
    // Fixed stages are exempt from the listing; the other built bundles must appear exactly once.
    for (const auto& type : artgen::bundleTypes(resources()))
        if (artgen::kindOf(type) != artgen::ModuleKind::fixedStage)
        {
            EXPECT_EQ(1, seen[type]) << type;
            // The picture the page shows is the one its target is sized for.
            auto root2 = archivedDescription(type);
            ASSERT_NE(nullptr, root2);
            const auto thumb = archivedPicture(type, KXMLLib::searchGetString(root2.get(), "Total/Thumb"));
            EXPECT_EQ(artgen::thumbnailSize(artgen::kindOf(type)),
                      juce::Point<int>(thumb.getWidth(), thumb.getHeight()));
        }
}

// The element's own text: its direct text children, exactly as written.
juce::String ownText(const juce::XmlElement& e)
{
    // Text inside child elements is left out: <amp>A<cabi>B</cabi></amp> gives "A", where
    // getAllSubText would give "AB".
    juce::String s;
    for (auto* child : e.getChildIterator())
        if (child->isTextElement())
            s += child->getText();
    return s;
}

TEST_F(EditorData, CombinationsAcceptEveryAmplifierCabinetAndMicrophone)
{
    // Whitespace-only text stays in, as a reader that keeps it would see it.
    juce::XmlDocument document(resources().getChildFile("Kpm_combi.xml"));
    // Has to be set before the document is parsed. Keys are compared exactly, so a line break or
    // indent between a record's children would become part of its key and make the lookup fail.
    document.setEmptyTextElementsIgnored(false);
    auto root = document.getDocumentElement();
    ASSERT_NE(nullptr, root);
    // One row for the three kinds of record. The amplifier stays empty for those of microphones
    // and cabinets.
    struct Record
    {
        juce::String key, cabinet, microphone, amplifier;
    };
    std::vector<Record> records;
    auto childText = [](const juce::XmlElement& e, const char* tag)
    {
        auto* c = e.getChildByName(tag);
        return c != nullptr ? ownText(*c) : juce::String();
    };
    if (auto* set = root->getChildByName("amp_set"))
        for (auto* a : set->getChildWithTagNameIterator("amp"))
            records.push_back({ownText(*a), childText(*a, "cabi"), childText(*a, "mic"), ownText(*a)});
    if (auto* set = root->getChildByName("mic_set"))
        for (auto* m : set->getChildWithTagNameIterator("mic"))
            records.push_back({ownText(*m), childText(*m, "cabi"), ownText(*m), {}});
    if (auto* set = root->getChildByName("cabi_set"))
        for (auto* c : set->getChildWithTagNameIterator("cabi"))
            records.push_back({ownText(*c), ownText(*c), childText(*c, "mic"), {}});
    // Returns the first match, searching amplifiers, then microphones, then cabinets. The pointer
    // refers into records, which no longer grows after this point.
    auto find = [&](const juce::String& key) -> const Record*
    {
        for (const auto& r : records)
            if (r.key == key)
                return &r;
        return nullptr;
    };

    const std::map<juce::String, juce::String> cabinetOf = {
        {"GtrAmp_01", "Cab_08"},   {"GtrAmp_03", "Cab_08"},   {"1959", "Cab_08"},        {"GtrAmp_02", "Cab_14"},
        {"GtrAmp_04", "Cab_07"},   {"GtrAmp_05", "Cab_06"},   {"GtrAmp_06", "Cab_12"},   {"MultiAmp_01", "Cab_09"},
        {"MultiAmp_02", "Cab_15"}, {"MultiAmp_03", "Cab_16"}, {"MultiAmp_04", "Cab_11"}, {"BassAmp_01", "Cab_03"},
        {"BassAmp_02", "Cab_04"},  {"BassAmp_03", "Cab_01"},  {"BassAmp_04", "Cab_05"},  {"BassAmp_05", "Cab_02"},
        {"BassAmp_06", "Cab_10"}};
    for (const auto& e : artgen::catalogEntries())
    {
        const juce::String key(e.key);
        const auto kind = artgen::kindOf(key);
        if (kind != artgen::ModuleKind::amplifier && kind != artgen::ModuleKind::cabinet &&
            kind != artgen::ModuleKind::microphone)
            continue;
        SCOPED_TRACE(key.toStdString());
        const auto* r = find(key);
        ASSERT_NE(nullptr, r);
        // The drop handler's checks: an amplifier's record names it as the
        // amplifier; a cabinet's or microphone's names it as one of the two.
        if (kind == artgen::ModuleKind::amplifier)
        {
            EXPECT_EQ(key, r->amplifier);
            // The at() call throws for an amplifier missing from the table above, so a new
            // amplifier in the catalog needs a row there as well.
            EXPECT_EQ(cabinetOf.at(key), r->cabinet);
            EXPECT_EQ(juce::String("Mic_01"), r->microphone);
        }
        else if (kind == artgen::ModuleKind::cabinet)
        {
            EXPECT_EQ(key, r->cabinet);
            EXPECT_EQ(juce::String("Mic_01"), r->microphone);
        }
        else
        {
            EXPECT_EQ(key, r->microphone);
            EXPECT_EQ(juce::String("Cab_08"), r->cabinet);
        }
    }
}

TEST_F(EditorData, EveryGeneratedDocumentParses)
{
    // EXPECT is used in this test so that one broken document does not keep the others from being
    // reported.
    for (const auto& name : {"KJ_catalog.xml", "Kpm_combi.xml"})
        EXPECT_NE(nullptr, juce::parseXML(resources().getChildFile(name))) << name;
    for (const auto& type : artgen::bundleTypes(resources()))
        EXPECT_NE(nullptr, archivedDescription(type)) << type;
    EXPECT_NE(nullptr, archivedDescription("AmpMdl"));
}

TEST_F(EditorData, AFailedWriteLeavesTheOldFileInPlace)
{
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory());
    const auto target = folder.getFile().getChildFile("KJ_catalog.xml");
    ASSERT_TRUE(target.replaceWithText("old"));
    const char text[] = "new";
    // The length of 3 leaves out the array's terminating zero, so the file holds just the three
    // letters.
    ASSERT_TRUE(artgen::writeReplacing(target, text, 3));
    EXPECT_EQ(juce::String("new"), target.loadFileAsString());
    // A successful write must not leave its scratch file beside the target.
    EXPECT_FALSE(target.getSiblingFile("KJ_catalog.xml.part").exists());

    // The scratch file cannot be written: the target keeps its content.
    const auto blocker = target.getSiblingFile("KJ_catalog.xml.part");
    // A directory under the scratch file's name blocks the write, and the file inside keeps it
    // from being removed like an empty directory.
    ASSERT_TRUE(blocker.createDirectory());
    ASSERT_TRUE(blocker.getChildFile("busy").replaceWithText("x"));
    EXPECT_FALSE(artgen::writeReplacing(target, "other", 5));
    EXPECT_EQ(juce::String("new"), target.loadFileAsString());
    // The folder still has content, which deleting it as a single file would not remove.
    folder.getFile().deleteRecursively();
}
} // namespace
