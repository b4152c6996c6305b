/*
 * Tests type name translation, the host callback, bundle loading and the module loader against
 * real bundles on disk. Staged modules come from the resources folder, and deliberately odd ones
 * from a fixture folder beside it. The callback answers from process-wide state, so tests that
 * change it reset it at their end to keep the others independent of run order. Modules are
 * disposed before the FxInstance or loader that made them leaves scope, because that closes the
 * code they run.
 */
#include "hosting/FxInstance.h"
#include "hosting/HostCallback.h"
#include "hosting/ModuleLoaderCore.h"
#include "hosting/TypeNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
std::string resourcesDir()
{
    // The environment variable wins over the folder fixed at build time, so the same test binary
    // can run against another set of bundles.
    if (const char* dir = std::getenv("KPM_RESOURCES_DIR"))
        return dir;
    return KPM_TEST_RESOURCES_DIR;
}

std::string fixtureDir() { return resourcesDir() + "/../test-resources"; }

struct NameCase
{
    const char* key;
    const char* type;
};

// Covers keys in mixed case, current names that pass through, and near misses: "comp2" must not
// match "comp", nor "mesadualcab" stop at "mesadual".
TEST(TransferTypeName, MapsLegacyKeysIgnoringCaseAndPassesOthers)
{
    const NameCase cases[] = {
        {"MesaDual", "MultiAmp_01"},
        {"mesadual", "MultiAmp_01"},
        {"MultiAmp_01", "MultiAmp_01"},
        {"comp", "Compressor"},
        {"COMP", "Compressor"},
        {"marshall1959", "1959"},
        {"vox_ac30tbx", "GtrAmp_06"},
        {"procorat", "SQUEAK"},
        {"Drive_01", "Drive_01"},
        {"", ""},
        {"comp2", "comp2"},
        {"mesadualcab", "Cab_09"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(TransferTypeName(c.key), c.type) << c.key;
    // Compared as a pointer: null must come back as null and not as an empty string.
    EXPECT_EQ(TransferTypeName(nullptr), nullptr);
}

// Each refused name breaks a rule of its own or combines several; "x..y" shows that two dots are
// refused even where they could not climb a folder.
TEST(TypeNames, OnlyPlainNamesMayNameABundle)
{
    const std::pair<const char*, bool> cases[] = {
        {"Drive_01", true}, {"1959", true},         {"", false},          {"../../tmp/x", false},
        {"a/b", false},     {"..", false},          {".hidden", false},   {"a\\b", false},
        {"x..y", false},    {"line\nbreak", false}, {"/abs/path", false},
    };
    for (const auto& [name, plain] : cases)
        EXPECT_EQ(isPlainTypeName(name), plain) << name;
}

TEST(HostCallback, AnswersTheKnownRequests)
{
    HostState::reset();
    // The fraction shows the conversion: the callback returns an integer, so 48000.7 is cut to
    // 48000 and not rounded up.
    HostState::setSampleRate(48000.7);
    HostState::setBlockSize(96);
    const struct
    {
        VstInt32 opcode;
        VstIntPtr answer;
    } cases[] = {{1, 9216}, {2, 0}, {16, 48000}, {30, 48000}, {17, 96}, {24, 1}, {34, 1}, {3, 0}, {38, 0}, {99, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(audioMaster(nullptr, c.opcode, 0, 0, nullptr, 0.0f), c.answer) << c.opcode;
    HostState::reset();
}

// Unlike legacy keys, these strings are compared with case, so "sendvsttimeinfo" is answered 0
// although "sendVstTimeInfo" gives 1.
TEST(HostCallback, CanDoAnswers)
{
    const std::pair<const char*, VstIntPtr> cases[] = {
        {"sendVstTimeInfo", 1}, {"supplyIdle", 1}, {"shellCategory", 1},   {"receiveVstMidiEvent", 1},
        {"offline", 0},         {"", 0},           {"sendvsttimeinfo", 0},
    };
    // The callback takes a mutable pointer for all opcodes, but this one only reads the text, so
    // casting away const does no harm.
    for (const auto& [text, answer] : cases)
        EXPECT_EQ(audioMaster(nullptr, 37, 0, 0, const_cast<char*>(text), 0.0f), answer) << text;
    EXPECT_EQ(audioMaster(nullptr, 37, 0, 0, nullptr, 0.0f), 0);
}

TEST(HostCallback, TimeRecordWithoutHostPosition)
{
    HostState::reset();
    // The answer is the address of a record that belongs to the calling thread; the next time
    // request on this thread overwrites it.
    const VstIntPtr answer = audioMaster(nullptr, 7, 0, 0, nullptr, 0.0f);
    ASSERT_NE(answer, 0);
    const auto* info = reinterpret_cast<const VstTimeInfo*>(answer);
    EXPECT_EQ(info->tempo, 120.0);
    EXPECT_EQ(info->timeSigNumerator, 4);
    EXPECT_EQ(info->timeSigDenominator, 4);
    EXPECT_EQ(info->samplePos, 0.0);
    EXPECT_EQ(info->ppqPos, 0.0);
    EXPECT_EQ(info->barStartPos, 0.0);
    EXPECT_EQ(info->sampleRate, 44100.0);
    EXPECT_EQ(info->flags, 0x600);
}

// The values all differ from the defaults, so a field that was not carried over would show.
TEST(HostCallback, TimeRecordFollowsThePublishedPosition)
{
    HostPosition position;
    position.timeInSeconds = 2.0;
    position.ppqPosition = 5.5;
    position.bpm = 90.0;
    position.ppqPositionOfLastBarStart = 4.0;
    position.timeSigNumerator = 3;
    position.timeSigDenominator = 8;
    position.frameRateType = 2;
    HostState::setPosition(position);
    HostState::setSampleRate(48000.0);
    const auto* info = reinterpret_cast<const VstTimeInfo*>(audioMaster(nullptr, 7, 0, 0, nullptr, 0.0f));
    // The sample position is derived, not published: 2.0 seconds at 48000 give 96000.
    EXPECT_EQ(info->samplePos, 96000.0);
    EXPECT_EQ(info->ppqPos, 5.5);
    EXPECT_EQ(info->tempo, 90.0);
    EXPECT_EQ(info->barStartPos, 4.0);
    EXPECT_EQ(info->timeSigNumerator, 3);
    EXPECT_EQ(info->timeSigDenominator, 8);
    EXPECT_EQ(info->smpteFrameRate, 2);
    EXPECT_EQ(info->flags & 0x2, 0) << "the transport-playing flag is never set";
    HostState::reset();
}

TEST(HostCallback, VendorStringIsTheApplicationNameCut)
{
    char text[64];
    // Filled with non-zero bytes, so the terminator found below must have been written by the
    // callback.
    std::memset(text, 'x', sizeof(text));
    HostState::reset();
    EXPECT_EQ(audioMaster(nullptr, 32, 0, 0, text, 0.0f), 0);
    EXPECT_STREQ(text, "");

    // The temporary string is gone after this statement; the name survives because
    // setApplicationName keeps its own copy.
    HostState::setApplicationName(std::string(100, 'a').c_str());
    audioMaster(nullptr, 33, 0, 0, text, 0.0f);
    // The buffer takes 64 bytes with the terminator, so 63 of the 100 characters remain.
    EXPECT_EQ(std::string(text), std::string(63, 'a'));
    EXPECT_EQ(audioMaster(nullptr, 32, 0, 0, nullptr, 0.0f), 0);
    HostState::reset();
}

TEST(FxInstance, LoadsOnlyBundlesWithAnEntryPoint)
{
    FxInstance missing(fixtureDir() + "/DoesNotExist.kpm");
    EXPECT_EQ(missing.entry, nullptr);
    EXPECT_TRUE(missing.name.empty());
    EXPECT_FALSE(missing.error.empty());

    // Refused on its extension before dlopen is reached, so the outcome does not depend on what
    // the file holds.
    FxInstance wrongExtension(fixtureDir() + "/PlainModule.so");
    EXPECT_EQ(wrongExtension.entry, nullptr);

    // This one gets past dlopen but has neither entry symbol, so the constructor closes it again
    // and `bundle` is back to null.
    FxInstance noEntry(fixtureDir() + "/NoEntry.kpm");
    EXPECT_EQ(noEntry.entry, nullptr);
    EXPECT_EQ(noEntry.bundle, nullptr);
    EXPECT_TRUE(noEntry.name.empty());

    FxInstance plain(fixtureDir() + "/PlainModule.kpm");
    ASSERT_NE(plain.entry, nullptr) << plain.error;
    EXPECT_EQ(plain.name, "PlainModule");
    K_TypeBase* module = FxInstance::create(&plain);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->getAeffect()->magic, kEffectMagic);
    FxInstance::dispose(module);
    FxInstance::dispose(nullptr);
    EXPECT_EQ(FxInstance::create(nullptr), nullptr);
}

// The entry point is asserted first, so the null can only come from create, which turns a null
// handle, an unusable effect or an exception into the same answer.
TEST(FxInstance, FactoriesThatFailGiveNoModule)
{
    for (const char* name : {"NullFactory", "ThrowingFactory"})
    {
        FxInstance fx(fixtureDir() + "/" + name + ".kpm");
        ASSERT_NE(fx.entry, nullptr) << name << ": " << fx.error;
        EXPECT_EQ(FxInstance::create(&fx), nullptr) << name;
    }
}

TEST(ModuleLoader, BundleWithoutEntryIsTriedAgainOnEachRequest)
{
    ModuleLoaderCore loader(fixtureDir());
    EXPECT_EQ(loader.create("NoEntry"), nullptr);
    EXPECT_EQ(loader.triedCount(), 1u);
    // The first failure left an entry without a name, which the key cannot match, so a second
    // entry is added.
    EXPECT_EQ(loader.create("NoEntry"), nullptr);
    EXPECT_EQ(loader.triedCount(), 2u);

    // A loaded bundle is found again, not loaded a second time.
    K_TypeBase* first = loader.create("PlainModule");
    K_TypeBase* second = loader.create("PlainModule");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Two failed tries and one load; the second PlainModule came from the list.
    EXPECT_EQ(loader.triedCount(), 3u);
    FxInstance::dispose(first);
    FxInstance::dispose(second);
}

TEST(ModuleLoader, RefusesNamesOutsideTheResourcesFolder)
{
    // The fixture folder sits beside the resources folder: a name climbing
    // out of the resources folder would reach it.
    ModuleLoaderCore loader(resourcesDir());
    // The first name leads to a bundle that exists, so only the name check keeps it out;
    // "NoSuchModule" is plain and fails because there is no such file.
    for (const char* name : {"../test-resources/PlainModule", "..", "/", "", "NoSuchModule", "./Drive_01"})
    {
        EXPECT_EQ(loader.create(name), nullptr) << name;
        EXPECT_EQ(loader.initOne(name), nullptr) << name;
    }
    // Nothing was added to the list, which shows that the refusal comes before any attempt to
    // load.
    EXPECT_EQ(loader.triedCount(), 0u);
}

TEST(ModuleLoader, ScanWarmsUpEveryStagedBundle)
{
    ModuleLoaderCore loader(resourcesDir());
    const auto names = loader.listBundles();
    for (const char* needed : {"InStage", "OutStage", "MonoToSt", "StToMono", "Drive_01", "GtrAmp_01"})
        EXPECT_NE(std::find(names.begin(), names.end(), needed), names.end()) << needed;

    // An empty function is never asked, so the scan runs to the end of the folder.
    loader.scan({});
    // Failed bundles count as well, so this shows only that each was tried; the create below shows
    // that one really loaded.
    EXPECT_EQ(loader.triedCount(), names.size());
    K_TypeBase* module = loader.create("Drive_01");
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(loader.triedCount(), names.size()) << "the scan had loaded it already";
    FxInstance::dispose(module);

    int asked = 0;
    ModuleLoaderCore stopped(resourcesDir());
    // The first question makes `asked` 1 and lets one bundle load; the second makes it 2 and ends
    // the scan.
    stopped.scan([&asked] { return ++asked > 1; });
    EXPECT_EQ(stopped.triedCount(), 1u);
}

TEST(ModuleLoader, LegacyKeysLoadTheirCurrentType)
{
    ModuleLoaderCore loader(resourcesDir());
    // In capitals on purpose: the key must be matched without regard to case and then loaded as
    // Drive_01.
    K_TypeBase* module = loader.create("BOSS_MT2");
    ASSERT_NE(module, nullptr) << "the legacy key of Drive_01";
    FxInstance::dispose(module);
}

TEST(ModuleSetup, ParameterCountOfARealModule)
{
    ModuleLoaderCore loader(resourcesDir());
    K_TypeBase* module = loader.create("Drive_01");
    ASSERT_NE(module, nullptr);
    setupModule(module, 64, 44100.0, nullptr);
    // Below the cap of 32, so this is the module's own count and not the clamped one.
    EXPECT_EQ(moduleParameterCount(module), 7);
    FxInstance::dispose(module);
    EXPECT_EQ(moduleParameterCount(nullptr), 0);
}
} // namespace
