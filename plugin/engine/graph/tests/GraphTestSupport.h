#pragma once

// A private install folder whose resources folder holds the staged module
// bundles (linked) and the effect descriptions a test writes; owners,
// editor stand-ins and small graph items for the graph's tests.

#include "graph/ItemOwner.h"
#include "graph/NetListItem.h"
#include "graph/TunerLib.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace GraphTest
{
// The staged bundles of the build.
std::string stagedResources();
// The resources folder of the private install folder.
juce::File resources();
// Writes "<type>.krc" holding "EfxType.xml" with the text.
void writeDescription(const juce::String& type, const juce::String& xml);
void removeDescription(const juce::String& type);

class TestOwner : public ItemOwner
{
public:
    explicit TestOwner(int frames = 512, double rate = 44100.0)
        : blockSize(frames)
        , sampleRate(rate)
    {
    }
    int getBlockSize() const override { return blockSize; }
    double getSampleRate() const override { return sampleRate; }
    TunerLib* getTunerLib() override { return tuner.get(); }
    void postTunerPitch(float hz) override { pitches.push_back(hz); }
    void postUpdateUIFromDSP(TypeLib*, int parameter) override { updates.push_back(parameter); }

    int blockSize;
    double sampleRate;
    std::unique_ptr<TunerLib> tuner;
    std::vector<float> pitches;
    std::vector<int> updates;
};

// Signal and jack counts of a FakeItem.
struct FakeShape
{
    int inSignals = 2;
    int outSignals = 2;
    int outJacks = 1;
    int startOut[2] = {0, 2};
    int startIn[2] = {0, 2};
    int dry = -1;
};

// A graph item without module: out = gain x in per signal (a mono input
// feeds every output signal). Counts the live instances.
class FakeItem : public NetListItem
{
public:
    using Shape = FakeShape;

    explicit FakeItem(const char* name, Shape itemShape = {}, double itemGain = 1.0);
    ~FakeItem() override;

    void setBlockSize(int frames) override { blockSize = frames; }
    void setSampleRate(double rate) override { sampleRate = rate; }
    void processReplacing(double** in, double** out, int frames) override;
    void efx_buf_clear() override { ++clears; }
    bool efx_copy_chain(FxChainSink&) override { return true; }
    int getNumOfInJacks() override { return 2; }
    int getNumOfOutJacks() override { return shape.outJacks; }
    int getNumOfInSig(int) override { return shape.inSignals; }
    int getNumOfOutSig(int) override { return shape.outSignals; }
    int getStartNumInSig(int jack) override { return jack == 0 || jack == 1 ? shape.startIn[jack] : -1; }
    int getStartNumOutSig(int jack) override { return jack == 0 || jack == 1 ? shape.startOut[jack] : -1; }
    int getDryInSigNum() override { return shape.dry; }

    Shape shape;
    double gain;
    int blockSize = 0;
    double sampleRate = 0.0;
    int clears = 0;
    int processed = 0;
    // The output buffers of the last block and the dry input it read.
    double* lastOut[2] = {nullptr, nullptr};
    std::vector<double> lastDry;

    static std::atomic<int> live;
};

// Editor stand-ins: a drawable and a control that remember what they got.
class RecordingUI : public ItemUI
{
public:
    void updateCtrlByTypeLib(int parameter, bool) override { updated.push_back(parameter); }
    void setNarrow(bool value) override { narrow = value; }
    std::vector<int> updated;
    bool narrow = false;
};

class RecordingControl : public ItemControl
{
public:
    explicit RecordingControl(const CtrlSpec& s)
        : desc(s)
    {
    }
    CtrlSpec desc;
};

class RecordingFactory : public ItemEditorFactory
{
public:
    RecordingFactory() { install(this); }
    ~RecordingFactory() override { install(nullptr); }
    ItemUI* createUI(NetListItem&, juce::XmlElement*, ItemOwner*, int kind) override
    {
        kinds.push_back(kind);
        return new RecordingUI;
    }
    ItemControl* createCtrl(const CtrlSpec& desc) override { return new RecordingControl(desc); }
    std::vector<int> kinds;
};
} // namespace GraphTest
