#pragma once

#include "PatchChunk.h"

#include <juce_core/juce_core.h>

#include <vector>

class NetListItem; // an item of the signal graph: amp model, effect or component
class TypeLib;     // an item that runs one module
class FxChain;

// What a patch needs from its signal graph: the patch network (pick-up select
// stage, floor, patch-level stage) as the graph builds it. The patch keeps its
// own state (name, pending chunk, current items) and its rules (which joins
// are allowed, which amp model is current); the graph keeps the items, their
// modules and the routing table, in its own numbering: entry 0 the floor's
// input, k + 1 floor item k, RoutingRow::outputEntry its output.
//
// Every call but processReplacing comes from the message thread under the
// patch lock.
class PatchGraph
{
public:
    virtual ~PatchGraph() = default;

    // Audio. prepare runs while the host does not process (never on the audio
    // thread) and sizes every buffer; processReplacing then only processes.
    virtual void prepare(int blockSize, double sampleRate) = 0;
    virtual void processReplacing(double** in, double** out, int samples) = 0;
    virtual void ipOpen(double ms) = 0;
    virtual void ipClose(double ms, int maxWaitMs) = 0;
    virtual int getBypassState() const = 0;
    virtual void setBypassState(int state) = 0;
    virtual void clearBuffers() = 0;

    // The two fixed stages.
    virtual void resetStages() = 0; // both back to their default parameters
    virtual int getPuSel() const = 0;
    virtual void setPuSel(int value) = 0;
    virtual int getPatchLv() const = 0;
    virtual void setPatchLv(int value) = 0;
    virtual float getPatchLevelValue() const = 0; // parameter 0 of the level module, 0.0 when it is not loaded
    virtual void forcePatchLevelValue(float value) = 0;
    virtual TypeLib* getPatchLib() = 0;

    // The floor as data, for the patch chunk. exportFloor gives every item in
    // floor order and rows[e] for entries 0 to F. An item whose module is
    // missing here gives back the record it was built from, byte for byte,
    // so a save never loses it.
    virtual void exportFloor(std::vector<FloorItem>& items, std::vector<RoutingRow>& rows) = 0;
    // Replaces the floor's content: items built from the records (each type
    // name through the legacy-name table before its module is loaded; an amp-model
    // component whose module is missing is left out of the running graph but
    // its record is kept; an effect whose module is missing keeps its place
    // and its record), rows[0] as the input's routing, rows[k + 1] as item
    // k's, then rechained. The rows are already checked to be in range. False
    // when it could not be done; the floor is then unchanged.
    virtual bool importFloor(const std::vector<FloorItem>& items, const std::vector<RoutingRow>& rows) = 0;
    // Releases every floor item; the floor's input then feeds its output.
    virtual void clearFloor() = 0;
    // A new, empty amp model made with the process's block size and rate.
    virtual bool insertNewAmpModel(int pos) = 0;

    enum class ItemKind
    {
        none,
        ampModel,
        effect
    };

    virtual int floorSize() const = 0;
    virtual ItemKind floorKind(int i) const = 0;
    virtual NetListItem* floorItem(int i) const = 0;
    virtual TypeLib* floorLib(int i) const = 0; // the effect's module item; null for amp models
    virtual bool floorInsert(int pos, NetListItem* item) = 0;
    virtual bool floorDelete(int i) = 0;
    virtual bool floorMove(int to, int from) = 0;
    virtual void setSelected(int i, bool selected) = 0;

    // The routing table and its edits (the graph's chain, deleteChain and
    // setShieldRoute).
    virtual RoutingRow getRow(int entry) const = 0;
    virtual void chain(int fromEntry, int fromJack, int toEntry, int toJack) = 0;
    virtual void deleteChain(int entry, int jack) = 0;
    virtual void setShieldRoute(int entry, int jack, bool upward) = 0;

    // The components of the amp model at floor index amp, in order; kinds 1
    // amplifier, 2 cabinet, 3 microphone.
    virtual int componentCount(int amp) const = 0;
    virtual int componentKind(int amp, int k) const = 0;
    virtual TypeLib* component(int amp, int k) const = 0;
    virtual bool insertComponent(int amp, int pos, TypeLib* lib) = 0;
    virtual bool deleteComponent(int amp, int k) = 0;
    virtual void clearAmpModel(int amp) = 0;
    // The floor index of lib, or of the amp model that holds it; -1 if none.
    virtual int floorIndexOf(const TypeLib* lib) const = 0;

    // The editor's snapshots: one level (amp models as one item, with their
    // routing and the input link) and the whole chain of module items.
    virtual bool copyOneLevel(FxChain& chain) = 0;
    virtual bool copyChain(FxChain& chain) = 0;
};

// What the assignment model reads and writes of a patch: its section of the
// chunk. The patch hands it over as bytes and never looks inside, and calls
// both without its own lock held (the model looks the patch's items up).
class PatchAssignments
{
public:
    virtual ~PatchAssignments() = default;
    virtual void patchSettingOutput(juce::MemoryBlock& out) = 0;
    virtual void patchSettingInput(const juce::MemoryBlock& section) = 0;
};
