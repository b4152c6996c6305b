/*
 * Sets up and drives one plug-in instance for the assigner tests. A global environment makes a
 * temporary directory before the first test, passes the endpoint folder inside it on through an
 * environment variable, and deletes the directory after the last test. For each case the fixture
 * makes a home, installs the controller factory and only then builds DspMain; teardown undoes this
 * from the instance outwards. prepare initialises the instance and selects bank 0, slot 0, after
 * which chains and switch functions can be set.
 */
#include "AssignerTestSupport.h"

#include "ChainPatch.h"
#include "DevioEndpoints.h"
#include "InstanceData.h"

#include <cstdlib>

namespace AssignerTest
{
namespace
{
// Empty until the environment's SetUp has run, so deviceFolder is of use only from within a test.
std::string folder;

// No interface another test publishes in the shared folder is found here.
class DeviceFolderEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // A writable array, since mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/kpm-assigner-devices-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        folder = root + "/devices";
        setenv(kpm::devio::kEndpointFolderEnv, folder.c_str(), 1);
    }
    void TearDown() override { juce::File(root).deleteRecursively(); }

    std::string root;
};

// Registered during static initialisation, before the tests run; GoogleTest owns the object and
// deletes it.
[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new DeviceFolderEnvironment);

} // namespace

std::string deviceFolder() { return folder; }

bool pumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is asked before the clock, so one that already holds succeeds even with a
    // limit of zero.
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ProcessorTest::pump(2);
    }
    return true;
}

void AssignerInstance::SetUp()
{
    home = std::make_unique<ProcessorTest::ScopedHome>();
    InstancePartsFactory factory;
    factory.makeController = [](DspMain& d) { return std::make_unique<InstController>(d); };
    InstancePartsFactory::install(factory);
    DspMain::setMessagePresenter([](const juce::String&) {});
    dsp = std::make_unique<DspMain>();
}

void AssignerInstance::TearDown()
{
    // The instance goes first, while its factory, presenter and home are still in place.
    dsp.reset();
    InstancePartsFactory::install({});
    DspMain::setMessagePresenter(nullptr);
    EXPECT_FALSE(MultiInstance::exists()) << "the settings of this case would outlive it";
    home.reset();
}

void AssignerInstance::prepare(int banks)
{
    ASSERT_TRUE(dsp->_initIfNot());
    static int folders = 0;
    // The counter gives each call its own folder: assigner-banks1, then assigner-banks2.
    const auto bankFolder = ProcessorTest::installFolder().getSiblingFile("assigner-banks" + juce::String(++folders));
    ASSERT_TRUE(bankFolder.createDirectory().wasOk());
    auto& pm = dsp->getPatchManager();
    ASSERT_TRUE(pm.folderSetFolder(bankFolder.getFullPathName()));
    ASSERT_TRUE(pm.folderSaveSetting());
    for (int b = 0; b < banks; ++b)
        ASSERT_EQ(controller().DirectCall(58, 0, 0, 0, nullptr), -1);
    ASSERT_EQ(pm.bankGetList().size(), banks);
    ASSERT_EQ(controller().DirectCall(44, 0, 0, 0, nullptr), -1);
    ProcessorTest::pump(20);
}

void AssignerInstance::loadChain(const std::vector<juce::String>& types)
{
    ASSERT_TRUE(ChainPatch::load(*dsp, ChainPatch::chainRecord(types, dsp->getController(), "Assigned")));
}

TypeLib* AssignerInstance::item(int i, int kind)
{
    // Kinds 1, 2 and 3 become the flags 1, 2 and 4; other kinds become 0.
    const int flag = kind == 1 ? 1 : kind == 2 ? 2 : kind == 3 ? 4 : 0;
    return dsp->getCurrentPatch()->asgnIdxToLib(i, flag);
}

int AssignerInstance::parameterNamed(TypeLib& lib, const juce::String& name)
{
    for (int p = 0; p < lib.getPrmNum(); ++p)
    {
        juce::String text;
        if (lib.getPrmName(p, text) && text == name)
            return p;
    }
    return -1;
}

void AssignerInstance::setFunctions(const std::vector<std::pair<int, int>>& k38v, std::pair<int, int> q7v, bool enabled)
{
    InstanceData_Assigner record;
    int* functions[5] = {&record.GS_Assign1, &record.GS_Assign2, &record.GS_Assign3, &record.GS_Assign4,
                         &record.GS_Assign5};
    int* extras[5] = {&record.GS_Assign1ex, &record.GS_Assign2ex, &record.GS_Assign3ex, &record.GS_Assign4ex,
                      &record.GS_Assign5ex};
    // Entries past the fifth are ignored; with fewer, the remaining switches keep the record's
    // defaults.
    for (size_t n = 0; n < k38v.size() && n < 5; ++n)
    {
        *functions[n] = k38v[n].first;
        *extras[n] = k38v[n].second;
    }
    record.GS_AssignQ7v = q7v.first;
    record.GS_AssignQ7vex = q7v.second;
    record.Enable = enabled;
    assigner().globalSettingInput(record);
}
} // namespace AssignerTest
