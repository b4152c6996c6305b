#pragma once

#include "PatchChunk.h"

#include <juce_core/juce_core.h>

class TypeUI; // an item's editor object

// The routing of one floor item when it was copied: next entry, next in-jack
// and shield route of output jacks 0 and 1 (all 0 when built from no item).
class FxState
{
public:
    FxState() = default;
    explicit FxState(const RoutingRow& row)
        : routing(row)
    {
    }
    virtual ~FxState() = default;

    const RoutingRow& getRouting() const { return routing; }

private:
    RoutingRow routing;
};

// How a chain keeps the engine object behind each editor object alive while
// it is listed; the graph that fills chains provides it.
class FxChainRetainer
{
public:
    virtual ~FxChainRetainer() = default;
    virtual void retain(TypeUI* item) = 0;
    virtual void release(TypeUI* item) = 0;
};

// The editor's snapshot of a floor: the items, the routing each had when it
// was copied, and the floor input's link on jack 0.
class FxChain
{
public:
    explicit FxChain(FxChainRetainer* retainer = nullptr)
        : retainer(retainer)
    {
    }
    virtual ~FxChain() { clear(); }

    int size() const { return items.size(); }
    TypeUI* operator[](int i) const { return items[i]; } // null outside 0 to size - 1
    int indexOf(TypeUI* item) const { return items.indexOf(item); }
    bool contains(TypeUI* item) const { return items.contains(item); }
    const FxState* initialStateOf(int i) const { return states[i]; }

    void setPatchChanged(bool changed) { patchChanged = changed; }
    bool getPatchChanged() const { return patchChanged; }

    void setInShieldInf(int nextEntry, int inJack, int shieldRoute);
    void getInShieldInf(int& nextEntry, int& inJack, int& shieldRoute) const;

    // Releases every item (last first) and drops its state; patch-changed is
    // cleared.
    void clear();

    // Same items at the same places, the same input link and, for each item,
    // the same links as far as they matter to the drawing. The editor skips
    // redrawing an unchanged floor with it.
    bool chainEquals(const FxChain& other) const;

    // Used by the graph's copy: retains the item and appends it with its
    // state (the chain owns the state).
    void _addItemAndState(TypeUI* item, FxState* state);

private:
    FxChainRetainer* retainer;
    juce::Array<TypeUI*> items;
    juce::OwnedArray<FxState> states;
    bool patchChanged = false;
    int inNextEntry = 0, inInJack = 0, inShieldRoute = 0;

    JUCE_DECLARE_NON_COPYABLE(FxChain)
};

// A join or a wire the floor editor names: entries as the graph numbers them
// (0 the floor's input, k + 1 floor item k, 101 its output); a kind of 1
// marks an input jack, any other an output jack.
struct JointInf
{
    int fromEntry = 0, fromJack = 0, fromKind = 0;
    int toEntry = 0, toJack = 0, toKind = 0;
    bool upward = false;
};
