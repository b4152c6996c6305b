// The factory bank as a user meets it: every named slot loads through the
// real signal graph with the real bundles and plays a hard-picked guitar
// (0.3 peak) finite, audible and clear of clipping at the patch output.
#include "ProcessorTestSupport.h"

#include "AppInfo.h"
#include "patch/BankLib.h"
#include "patch/PatchChunk.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ProcessorTest;

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr int seconds = 3;
constexpr float inputPeak = 0.3f;

// The parts of the patch's floor that name a module: each must have loaded.
std::vector<TypeLib*> modulesOf(Patch& patch, const PatchRecord& record)
{
    std::vector<TypeLib*> libs;
    for (int i = 0; i < (int)record.items.size(); ++i)
    {
        const auto& item = record.items[(size_t)i];
        if (item.kind == FloorItem::Kind::effect)
            libs.push_back(patch.asgnIdxToLib(i, 0));
        else
        {
            if (item.amplifier)
                libs.push_back(patch.asgnIdxToLib(i, Patch::amplifierFlag));
            if (item.cabinet)
                libs.push_back(patch.asgnIdxToLib(i, Patch::cabinetFlag));
            if (item.microphone)
                libs.push_back(patch.asgnIdxToLib(i, Patch::microphoneFlag));
        }
    }
    return libs;
}

TEST(FactoryBank, EveryNamedPatchPlaysAudibleAndUnclipped)
{
    juce::File file(KPM_FACTORY_BANK);
    BankLib bank(file);
    ASSERT_TRUE(bank.isValid()) << file.getFullPathName();

    DspMain dsp;
    ASSERT_TRUE(dsp._initIfNot());

    // One guitar take for every patch: plucked notes scaled to 0.3 peak.
    const int frames = (int)rate * seconds;
    juce::AudioBuffer<float> take(2, frames);
    fillSignal(take, 0, rate);
    const float peak = std::max(take.getMagnitude(0, 0, frames), take.getMagnitude(1, 0, frames));
    take.applyGain(inputPeak / peak);

    int named = 0;
    for (int slot = 0; slot < BankLib::numSlots; ++slot)
    {
        if (bank.getNames()[slot] == "No Name")
            continue;
        ++named;
        SCOPED_TRACE(bank.getNames()[slot].toStdString());

        juce::MemoryBlock chunk;
        PatchRecord record;
        ASSERT_TRUE(bank.getData(slot, chunk));
        ASSERT_TRUE(PatchChunk::decode(chunk.getData(), chunk.getSize(), record));
        auto patch = dsp.makePatch();
        patch->prepare(blockSize, rate);
        ASSERT_TRUE(patch->setBuf(chunk));
        ASSERT_TRUE(patch->execBuf(dsp.getAssigner()));
        for (auto* lib : modulesOf(*patch, record))
            ASSERT_TRUE(lib != nullptr && lib->getModule() != nullptr);
        patch->ipOpen(0.0);

        std::vector<double> left(blockSize), right(blockSize);
        double outPeak = 0.0, tailEnergy = 0.0;
        bool finite = true;
        for (int start = 0; start + blockSize <= frames; start += blockSize)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                left[(size_t)i] = take.getSample(0, start + i);
                right[(size_t)i] = take.getSample(1, start + i);
            }
            double* io[2] = {left.data(), right.data()};
            patch->processReplacing(io, io, blockSize);
            for (int i = 0; i < blockSize; ++i)
                for (double s : {left[(size_t)i], right[(size_t)i]})
                {
                    finite = finite && std::isfinite(s);
                    outPeak = std::max(outPeak, std::abs(s));
                    if (start >= frames / 3)
                        tailEnergy += s * s;
                }
        }
        const double tailRms = std::sqrt(tailEnergy / (2.0 * (frames - frames / 3)));
        EXPECT_TRUE(finite);
        EXPECT_LT(outPeak, 1.0) << "clips at the patch output";
        EXPECT_GT(tailRms, 0.01) << "barely audible";
    }
    EXPECT_GE(named, 16);
}

// A fresh user of an install that ships the factory bank: the first instance
// copies the installed bank folder into the user's documents, and the host's
// program list shows the factory patches.
TEST(FactoryBank, AFreshUserStartsWithTheInstalledBanks)
{
    const auto installed = installFolder().getChildFile("fxbanks");
    ASSERT_TRUE(installed.createDirectory().wasOk());
    ASSERT_TRUE(juce::File(KPM_FACTORY_BANK).copyFileTo(installed.getChildFile("Factory.kpb")));
    {
        ScopedHome home;
        DspMain dsp;
        ASSERT_TRUE(dsp._initIfNot());
        const juce::File banks(AppInfo::getDefaultFxPool(false));
        EXPECT_EQ(dsp.getPatchManager().folderGetFolder(), banks.getFullPathName());
        EXPECT_TRUE(banks.getChildFile("Factory.kpb").existsAsFile());
        EXPECT_EQ(dsp.getPatchManager().bankGetList(), juce::StringArray("Factory"));

        juce::File file(KPM_FACTORY_BANK);
        BankLib bank(file);
        for (int program : {0, 1, 17, 127})
            EXPECT_EQ(dsp.getProgramName(program), bank.getNames()[program]) << program;
        EXPECT_NE(dsp.getProgramName(0), "No Name");
        EXPECT_EQ(dsp.getCurrentPatch()->getName(), bank.getNames()[0]);
    }
    installed.deleteRecursively();
}
} // namespace
