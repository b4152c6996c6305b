#pragma once

#include "FxChain.h"
#include "PatchChunk.h"
#include "PatchGraph.h"

#include <juce_core/juce_core.h>

#include <memory>

// One complete sound setting: the pick-up select stage, the floor (the user's
// amp models and effects) and the patch-level stage, run by the patch's
// graph, plus a name; its chunk also carries the assignment model's section.
//
// Loading has two phases: setBuf checks a chunk in full and keeps it pending,
// execBuf applies it. Neither shows anything: an invalid chunk is reported to
// the caller, which shows "Invalid Patch Data." on the message thread (setBuf
// may be called from the host's thread).
//
// processReplacing runs on the audio thread and takes no patch lock; all
// other calls come from the message thread.
class Patch
{
public:
    // CURRENT_AMP_MDL_CONTENT_TYPE_FLAG: bit values, deleteCurrent takes a sum.
    enum CURRENT_AMP_MDL_CONTENT_TYPE_FLAG
    {
        amplifierFlag = 1,
        cabinetFlag = 2,
        microphoneFlag = 4
    };

    // The graph is the patch network; the patch owns it.
    explicit Patch(std::unique_ptr<PatchGraph> graph);
    virtual ~Patch();

    // Sizes the network's buffers. Never from the audio thread: the host
    // calls it while it does not process.
    void prepare(int blockSize, double sampleRate);
    void processReplacing(double** in, double** out, int samples);
    void ipOpen(double ms);
    void ipClose(double ms, int maxWaitMs);
    int getBypassState() const;
    void setBypassState(int state);

    juce::String getName() const;
    void setName(const juce::String& name);
    void setPatchLv(int value);
    int getPatchLv() const;
    void setPuSel(int value);
    int getPuSel() const;
    TypeLib* getPatchLib();

    int floorGetCurrent() const { return currentFloorItem; }
    int floorGetCurrentAmpMdl() const { return currentAmpModel; }
    bool isAmpMdl(int i) const;
    // One part (1 amplifier, 2 cabinet, 4 microphone) of the current amp
    // model; null when the part is absent.
    TypeLib* ampPart(int part) const;

    static bool updatePatchName(char* chunk, const juce::String& name)
    {
        return PatchChunk::updatePatchName(chunk, name);
    }

    // Floor editing; each returns false when refused.
    bool floorInsertFx(int pos, NetListItem* item);
    bool floorDeleteFx(int i);
    bool floorMoveFx(int to, int from);
    void floorSetCurrent(int i, bool select);
    bool floorJoint(const JointInf* joint, bool checkOnly);
    bool floorDelJoint(const JointInf* joint);
    bool floorUpDownJoint(const JointInf* joint);
    bool floorIsShieldUpward(const JointInf* joint) const;

    // The current amp model's content.
    void setCurrent(int flag, TypeLib* lib);
    TypeLib* getCurrent(int flag);
    bool deleteCurrent(int flags);
    TypeLib* asgnIdxToLib(int floorIndex, int flag);
    int asgnLibToIdx(const TypeLib* lib);

    bool copyFloor(FxChain& chain);
    bool copyChain(FxChain& chain);

    // Appends one chunk; false (nothing appended) without assignments.
    bool getBuf(juce::MemoryBlock& out, PatchAssignments* assignments);

    static bool isReadAndCheckChunk(const char* data, unsigned int& headerLength, unsigned int& bodyLength,
                                    juce::String& name, unsigned int& netlistLength, unsigned int& assignerLength,
                                    unsigned int& pickupSelect, const char* end)
    {
        return PatchChunk::isReadAndCheckChunk(data, headerLength, bodyLength, name, netlistLength, assignerLength,
                                               pickupSelect, end);
    }

    // Checks the chunk that fills the block, header and body alike, and keeps
    // it pending; false for an invalid chunk, with nothing changed.
    bool setBuf(const juce::MemoryBlock& chunk);
    // Applies the pending chunk; true when none is pending. False when the
    // graph could not take it: the floor is then unchanged and the chunk is
    // dropped, so the failure is not repeated by the next call.
    bool execBuf(PatchAssignments* assignments);
    bool hasPendingChunk() const;

    void clear();

private:
    struct UnreadBuffer
    {
        bool pending = false;
        PatchRecord record;
    };

    int _firstAmpModel() const;
    bool _outputFeeding(int entry, int jack, int& fromEntry, int& fromJack) const;
    bool _wireOf(const JointInf& joint, int& entry, int& jack) const;
    bool _isSource(int entry) const;
    bool _isTarget(int entry) const;

    std::unique_ptr<PatchGraph> graph;
    juce::String name = "No Name";
    int currentAmpModel = 0;
    int currentFloorItem = 0;
    bool chainNews = true;
    bool floorNews = true;
    UnreadBuffer unread;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE(Patch)
};
