#pragma once

// The patch network on the real signal graph: pick-up select stage, the floor
// (a graph of effects and amp models, each amp model a graph of its
// components) and the patch-level stage, in series.
#include "graph/NetList.h"
#include "graph/TypeLibStages.h"
#include "patch/PatchGraph.h"

#include <array>
#include <map>
#include <optional>
#include <vector>

class NetListPatchGraph : public PatchGraph
{
public:
    explicit NetListPatchGraph(ItemOwner* owner);
    ~NetListPatchGraph() override;

    void prepare(int blockSize, double sampleRate) override;
    void processReplacing(double** in, double** out, int samples) override;
    void ipOpen(double ms) override { floor->ipOpen(ms); }
    void ipClose(double ms, int maxWaitMs) override { floor->ipClose(ms, maxWaitMs); }
    int getBypassState() const override { return floor->getBypassState(); }
    void setBypassState(int state) override;
    void clearBuffers() override;

    void resetStages() override;
    int getPuSel() const override;
    void setPuSel(int value) override;
    int getPatchLv() const override;
    void setPatchLv(int value) override;
    float getPatchLevelValue() const override;
    void forcePatchLevelValue(float value) override;
    TypeLib* getPatchLib() override { return &patchLevel; }

    void exportFloor(std::vector<FloorItem>& items, std::vector<RoutingRow>& rows) override;
    bool importFloor(const std::vector<FloorItem>& items, const std::vector<RoutingRow>& rows) override;
    void clearFloor() override;
    bool insertNewAmpModel(int pos) override;

    int floorSize() const override { return floor->efx_size(); }
    ItemKind floorKind(int i) const override;
    NetListItem* floorItem(int i) const override { return floor->at(i); }
    TypeLib* floorLib(int i) const override;
    bool floorInsert(int pos, NetListItem* item) override;
    bool floorDelete(int i) override;
    bool floorMove(int to, int from) override { return floor->efx_move(to, from); }
    void setSelected(int, bool) override {}

    RoutingRow getRow(int entry) const override;
    void chain(int fromEntry, int fromJack, int toEntry, int toJack) override;
    void deleteChain(int entry, int jack) override;
    void setShieldRoute(int entry, int jack, bool upward) override;

    int componentCount(int amp) const override;
    int componentKind(int amp, int k) const override;
    TypeLib* component(int amp, int k) const override;
    bool insertComponent(int amp, int pos, TypeLib* lib) override;
    bool deleteComponent(int amp, int k) override;
    void clearAmpModel(int amp) override;
    int floorIndexOf(const TypeLib* lib) const override;

    bool copyOneLevel(FxChain& chain) override;
    bool copyChain(FxChain& chain) override;

    NetList& getFloor() { return *floor; }

private:
    NetList* ampModelAt(int amp) const;
    NetList* makeAmpModel();
    static std::optional<EffectRecord> recordOf(TypeLib* lib);

    ItemOwner* const owner;
    TypeLibPUSel pickupSelect;
    NetList* floor; // reference counted like every graph item
    TypeLibPatchLv patchLevel;

    // The records of amp-model components whose module is missing here, by
    // amp model and kind (amplifier, cabinet, microphone): a save writes
    // them back unchanged.
    std::map<const NetListItem*, std::array<std::optional<EffectRecord>, 3>> missingParts;

    std::vector<double> stageBuffers[2][2];
    int capacity = 0;
};
