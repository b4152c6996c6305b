#pragma once

#include "cabinet/BandSplit.h"
#include "cabinet/FixedCascade.h"
#include "dsp/BlockRamp.h"
#include "module/K_ModuleFrame.h"
#include "module/edit.h"

#include <vector>

// What tells one microphone from another: its identity and its capsule EQ
// (a fixed cascade) with the gain after it. Lives in a namespace constant.
struct MicVoicing
{
    ModuleInfo module;
    CascadeTable capsule;
    double outputGain;
};

// The microphones' parameters: index 0 has no function.
inline constexpr ParamSpec kMicParams[] = {
    {"", "", 0.0f, nullptr},
    {"RoomSize", "", 0.0f, nullptr},
    {"Sideways", "", 0.5f, nullptr},
};

constexpr MicVoicing makeMicVoicing(const char* name, VstInt32 uniqueId, CascadeTable capsule, double outputGain)
{
    return MicVoicing{makeModuleInfo(name, uniqueId, 1, 1, kMicParams), capsule, outputGain};
}

// A microphone in front of a cabinet: a 0.5 s history of the input feeds
// eighteen orders of room reflections; their sum, through an air low-pass,
// is mixed with the direct sound; the mix is split into three bands weighted
// by the off-axis position ("Sideways") and the distance, split again into
// four bands weighted by the distance, scaled by a level curve of
// "RoomSize" and run through the capsule EQ. Knob changes ramp over one
// block. Parameter 0 has no function.
class MicBase : public K_ModuleFrame
{
public:
    enum Param
    {
        kUnused,
        kRoomSize,
        kSideways,
        kNumParams
    };
    static constexpr int kOrders = 18;

    MicBase(audioMasterCallback audioMaster, const MicVoicing& voicing);
    ~MicBase() override;

    void setParameter(VstInt32 index, float value) override;
    void getParameterDisplayOf(int index, float value, char* text) override;
    bool getParameterProperties(VstInt32 index, VstParameterProperties* p) override;
    bool getProductString(char* text) override;

    // Clears the history; the filter and crossover states stay.
    void resume() override;
    void setSampleRate(float rate) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames) override;

    int getNumOfInSig(int) override { return 1; }

protected:
    // The room model: in[0] into out[0] (which may be the same buffer),
    // under the lock the caller holds.
    void processMicrophone(double** in, double** out, int n);

private:
    // The most frames one chunk of the room model takes.
    static constexpr int kChunk = 64;

    void design(double fs);
    // The band splits and weights of frames start .. start + length - 1 of
    // the block: the chunk's mix in, its output out. Moving: the weights
    // follow the ramps frame by frame.
    template <bool Moving> void weighBands(int start, int length, const double* mix, double* out);
    // Takes this block's knob positions as ramp targets; true when the band
    // weights move during the block.
    bool startRamps(int n);
    // The band weights at an off-axis amount and a distance.
    void updateWeights(double offAxis, double distance);
    void updateBandGains(double offAxis, double distance);
    void updateDistanceGains(double distance);
    // The sums of the eighteen orders of reflections for n frames into r
    // (which holds n + 3); past[i - d] is frame i's input of d frames ago.
    // Reads only frames before the first: n is at most the shortest read.
    void reflections(const double* past, double* r, int n) const;

    const MicVoicing& voicing;
    int intSampleRate = 44100;

    // 0.5 s of input, stored twice in a row (2 x historyLength) so that
    // the reflection reads never wrap, and kReadPadding more that the
    // reads of frames past a chunk's end may reach.
    static constexpr int kReadPadding = 4;
    std::vector<double> history;
    int historyLength = 0;
    int writePos = 0;
    int len20 = 0, len8 = 0, len10 = 0, len3 = 0;
    double orderGain[kOrders] = {};
    int orderDelay[kOrders][4] = {};
    // The reflections as one list of weighted reads: for each order its
    // front read (scaled by 0.36) and its two others (scaled by 0.14); how
    // far back each reads, in samples, within the history.
    static constexpr int kReads = 3 * kOrders;
    int readBack[kReads] = {};                   // 1 to historyLength
    alignas(16) double readGain[kReads][2] = {}; // twice: one for each of two frames
    // The most frames one chunk may take: the shortest read.
    int chunkLimit = 1;

    FixedCascade airFilter;
    FixedCascade capsule;
    FixedChain capsuleChain;
    BandSplitter<3> mixSplit;
    BandSplitter<4> distanceSplit;

    BlockRamp wetGain, dryGain, levelGain, distance, offAxis;
    double bandGain[3] = {1.0, 1.0, 1.0};
    double distGain[4] = {};
    // The position the cached weights were worked out for.
    double weightsOffAxis = -1.0;
    double weightsDistance = -1.0;
    edit<double> levelCurve{0, 1.0, 0.0, -20.0f, 0.5f, 1.0f, 6.0f};
    edit<double> nearCurve{0, 1.0, 0.4, 9.0f, 0.81f, 0.0f, 10.0f};
    double lastRoomSize = -1.0;
    double lastSideways = -1.0;
};
