#pragma once

#include "PatchGraph.h"

#include <memory>
#include <vector>

// A patch network without modules: items are plain records, the routing table
// follows the graph's editing rules (insert splices on jack 0, delete bridges
// in-jack 0 links, chain frees the target input first). Counts the fades and
// notes any structural change made while the network was not faded out.
class FakePatchGraph : public PatchGraph
{
public:
    struct Component
    {
        int kind = 0; // 1 amplifier, 2 cabinet, 3 microphone
        EffectRecord record;
    };

    struct Item
    {
        ItemKind kind = ItemKind::effect;
        EffectRecord record;                           // effects
        std::vector<std::unique_ptr<Component>> parts; // amp models
        bool selected = false;
    };

    FakePatchGraph();

    NetListItem* makeEffect(const juce::String& type);
    NetListItem* makeAmpModel();
    TypeLib* makeComponent(int kind, const juce::String& type);
    // Valid just for handles that came from this graph, since the cast checks nothing.
    static Item* itemOf(NetListItem* item) { return reinterpret_cast<Item*>(item); }
    static Component* componentOf(TypeLib* lib) { return reinterpret_cast<Component*>(lib); }
    Item* floorAt(int i) const { return floor[(size_t)i]; }

    void prepare(int blockSize, double sampleRate) override;
    void processReplacing(double**, double**, int) override {}
    // Closes nest: after two ipClose calls, one ipOpen leaves the depth at 1 and edits still count
    // as faded out.
    void ipOpen(double) override { --closedDepth; }
    void ipClose(double, int) override
    {
        ++closedDepth;
        ++fades;
    }
    int getBypassState() const override { return bypass; }
    void setBypassState(int state) override { bypass = state; }
    void clearBuffers() override {}

    void resetStages() override
    {
        puSel = 0;
        level = 0.5f;
    }
    int getPuSel() const override { return puSel; }
    void setPuSel(int v) override { puSel = v; }
    // Truncates to whole percent, so a level of 0.559 reads as 55 while getPatchLevelValue returns
    // it unrounded.
    int getPatchLv() const override { return (int)(level * 100.0f); }
    void setPatchLv(int v) override { level = (float)v / 100.0f; }
    float getPatchLevelValue() const override { return level; }
    void forcePatchLevelValue(float v) override { level = v; }
    TypeLib* getPatchLib() override { return nullptr; }

    void exportFloor(std::vector<FloorItem>& items, std::vector<RoutingRow>& rows) override;
    bool importFloor(const std::vector<FloorItem>& items, const std::vector<RoutingRow>& rows) override;
    void clearFloor() override;
    bool insertNewAmpModel(int pos) override { return floorInsert(pos, makeAmpModel()); }

    int floorSize() const override { return (int)floor.size(); }
    ItemKind floorKind(int i) const override;
    NetListItem* floorItem(int i) const override;
    TypeLib* floorLib(int i) const override;
    bool floorInsert(int pos, NetListItem* item) override;
    bool floorDelete(int i) override;
    bool floorMove(int to, int from) override;
    void setSelected(int i, bool selected) override;

    // The table keeps its full size whatever the floor holds, so entries past the last item are
    // readable; at() throws for a negative entry or one above 100.
    RoutingRow getRow(int entry) const override { return rows.at((size_t)entry); }
    void chain(int fromEntry, int fromJack, int toEntry, int toJack) override;
    void deleteChain(int entry, int jack) override;
    void setShieldRoute(int entry, int jack, bool upward) override;

    // Here and in the component methods below, amp is a floor index and k a position in that
    // model's part list, not a kind.
    int componentCount(int amp) const override { return (int)floor[(size_t)amp]->parts.size(); }
    int componentKind(int amp, int k) const override { return floor[(size_t)amp]->parts[(size_t)k]->kind; }
    TypeLib* component(int amp, int k) const override;
    bool insertComponent(int amp, int pos, TypeLib* lib) override;
    bool deleteComponent(int amp, int k) override;
    void clearAmpModel(int amp) override { floor[(size_t)amp]->parts.clear(); }
    int floorIndexOf(const TypeLib* lib) const override;

    bool copyOneLevel(FxChain& chain) override;
    bool copyChain(FxChain& chain) override;

    // Set to make importFloor return false before it clears anything, leaving the floor and rows
    // as they were.
    bool failImport = false;
    // Goes up on each ipClose, nested ones included.
    int fades = 0;
    int editsWhileOpen = 0;
    int preparedBlockSize = 0;

private:
    // Counts calls rather than successful changes, so a refused insert made while open is
    // included. A completed floorMove adds 2, one for its delete and one for its insert.
    void noteEdit()
    {
        if (closedDepth <= 0)
            ++editsWhileOpen;
    }

    // Owns the items until the graph is destroyed. The floor holds plain pointers into it, so
    // removing an item from the floor frees nothing.
    std::vector<std::unique_ptr<Item>> pool;
    // Owns components that belong to no amp model yet.
    std::vector<std::unique_ptr<Component>> loose;
    std::vector<Item*> floor;
    // Indexed by entry number, one more than the floor position; entry 0 is the network input.
    std::vector<RoutingRow> rows;
    // Above zero means faded out. Zero is the starting state, so edits made before the first
    // ipClose are counted as open.
    int closedDepth = 0;
    int bypass = 0;
    int puSel = 0;
    float level = 0.5f;
};

// Keeps the assignment section it is given and hands it back.
class FakeAssignments : public PatchAssignments
{
public:
    // Fills the section up front, so patchSettingOutput has an empty assigner section to hand out
    // before the first patchSettingInput.
    FakeAssignments();
    // Appends, so bytes already in the block are kept ahead of the section.
    void patchSettingOutput(juce::MemoryBlock& out) override { out.append(section.getData(), section.getSize()); }
    void patchSettingInput(const juce::MemoryBlock& s) override
    {
        // Replaces the whole section, and reads counts how often that happened.
        section = s;
        ++reads;
    }

    juce::MemoryBlock section;
    int reads = 0;
};
