// Loads the built KPMPlugin.so with dlopen and drives it through its bare
// VST 2.4 entry, as a plain host or a plug-in scanner does, then unloads it —
// also with instances the host never closed. None of the suite's code is
// linked in. After the unload the library must be gone from the process and
// so must every thread it started: a thread left behind would run in
// unmapped code.
#include <gtest/gtest.h>
#include <pluginterfaces/vst2.x/aeffectx.h>

#include <chrono>
#include <cstdlib>
#include <dirent.h>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{
namespace fs = std::filesystem;

fs::path root;

class ScratchInstall : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/kpm-unload-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "install/resources");
        fs::create_directories(root / "home");
        setenv("HOME", (root / "home").c_str(), 1);
        setenv("KPM_INSTALL_DIR", (root / "install").c_str(), 1);
        for (const auto& entry : fs::directory_iterator(KPM_TEST_RESOURCES_DIR))
            if (entry.path().extension() == ".kpm")
                fs::create_symlink(entry.path(), root / "install/resources" / entry.path().filename());
    }
    void TearDown() override { fs::remove_all(root); }
};

[[maybe_unused]] auto* const environment = ::testing::AddGlobalTestEnvironment(new ScratchInstall);

VstIntPtr hostCallback(AEffect*, int opcode, int, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

using EntryPoint = AEffect* (*)(audioMasterCallback);

std::vector<std::string> threadNames()
{
    std::vector<std::string> names;
    if (DIR* tasks = opendir("/proc/self/task"))
    {
        while (const dirent* entry = readdir(tasks))
        {
            if (entry->d_name[0] == '.')
                continue;
            std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
            std::string name;
            std::getline(comm, name);
            names.push_back(name);
        }
        closedir(tasks);
    }
    return names;
}

size_t threadCount() { return threadNames().size(); }

bool threadNamed(const std::string& name)
{
    for (const auto& each : threadNames())
        if (each == name)
            return true;
    return false;
}

// A joined thread may stay listed for a moment after it ended.
bool threadsBackTo(size_t count)
{
    for (int tries = 0; tries < 500 && threadCount() != count; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return threadCount() == count;
}

bool libraryLoaded() { return dlopen(KPM_PLUGIN_PATH, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

struct Library
{
    void* handle = dlopen(KPM_PLUGIN_PATH, RTLD_NOW | RTLD_LOCAL);

    AEffect* open()
    {
        auto entry = reinterpret_cast<EntryPoint>(dlsym(handle, "VSTPluginMain"));
        if (entry == nullptr)
            return nullptr;
        AEffect* effect = entry(hostCallback);
        if (effect != nullptr)
            effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
        return effect;
    }
};

// Prepares at the rate (48 kHz unless given) and runs a few blocks: the
// plug-in initialises and its process-wide services start.
void play(AEffect* effect, float rate = 48000.0f)
{
    constexpr int frames = 256;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, rate);
    effect->dispatcher(effect, effSetBlockSize, 0, frames, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left(frames, 0.25f), right(frames, -0.25f), outLeft(frames), outRight(frames);
    float* in[] = {left.data(), right.data()};
    float* out[] = {outLeft.data(), outRight.data()};
    for (int block = 0; block < 8; ++block)
        effect->processReplacing(effect, in, out, frames);
    // The module scan runs apart from playing; an unload during a bundle's
    // load would wait on the loader the unloading thread holds, so the scan
    // is let finish first.
    for (int tries = 0; tries < 1000 && threadNamed("Dsp Module Load"); ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

void close(AEffect* effect)
{
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(Unload, AClosedInstanceLeavesNoThreadAndNoLibrary)
{
    const size_t before = threadCount();
    {
        Library library;
        ASSERT_NE(library.handle, nullptr) << dlerror();
        AEffect* effect = library.open();
        ASSERT_NE(effect, nullptr);
        char text[256] = {};
        effect->dispatcher(effect, effGetEffectName, 0, 0, text, 0.0f);
        EXPECT_STREQ(text, "Ovix KPM Plugin");
        effect->dispatcher(effect, effGetVendorString, 0, 0, text, 0.0f);
        EXPECT_STREQ(text, "OVIX");
        EXPECT_EQ(effect->dispatcher(effect, effGetVendorVersion, 0, 0, nullptr, 0.0f), 16);
        EXPECT_EQ(effect->version, 16);
        play(effect);
        EXPECT_GT(threadCount(), before);
        close(effect);
        EXPECT_EQ(dlclose(library.handle), 0);
    }
    EXPECT_FALSE(libraryLoaded());
    EXPECT_TRUE(threadsBackTo(before));
}

// A host that renders without a display (a render server, a headless
// export) at a rate the plug-in cannot play: the notice is posted, the host's
// idle calls deliver it, and it lands in the error log instead of a window.
TEST(Unload, ANoticeWithoutADisplayGoesToTheLog)
{
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display != nullptr ? display : "";
    unsetenv("DISPLAY");
    const fs::path log = root / "home/Documents/OVIX/KPM/setting/ErrLog.log";
    const auto logged = [&]
    {
        std::ifstream in(log);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return text.find("Not shown (no display): This Sampling Freqency is not supported.") != std::string::npos;
    };
    {
        Library library;
        ASSERT_NE(library.handle, nullptr) << dlerror();
        AEffect* effect = library.open();
        ASSERT_NE(effect, nullptr);
        play(effect, 22050.0f);
        for (int tries = 0; tries < 1000 && !logged(); ++tries)
        {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        EXPECT_TRUE(logged());
        close(effect);
        EXPECT_EQ(dlclose(library.handle), 0);
    }
    if (!savedDisplay.empty())
        setenv("DISPLAY", savedDisplay.c_str(), 1);
}

// Instances the host never closed, as a plug-in scanner leaves them: only
// opened, opened and played, and two at once. Afterwards the plug-in loads
// and plays again in the same process.
TEST(Unload, InstancesLeftOpenAreClosedWhenTheLibraryIsUnloaded)
{
    struct Case
    {
        const char* what;
        int instances;
        bool played;
    };
    const Case cases[] = {
        {"opened only", 1, false},
        {"opened and played", 1, true},
        {"two instances played", 2, true},
    };
    const size_t before = threadCount();
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        {
            Library library;
            ASSERT_NE(library.handle, nullptr) << dlerror();
            for (int i = 0; i < each.instances; ++i)
            {
                AEffect* effect = library.open();
                ASSERT_NE(effect, nullptr);
                if (each.played)
                    play(effect);
            }
            EXPECT_GT(threadCount(), before);
            EXPECT_EQ(dlclose(library.handle), 0);
        }
        EXPECT_FALSE(libraryLoaded());
        EXPECT_TRUE(threadsBackTo(before));
    }

    Library again;
    ASSERT_NE(again.handle, nullptr) << dlerror();
    AEffect* effect = again.open();
    ASSERT_NE(effect, nullptr);
    play(effect);
    close(effect);
    EXPECT_EQ(dlclose(again.handle), 0);
    EXPECT_TRUE(threadsBackTo(before));
}
} // namespace
