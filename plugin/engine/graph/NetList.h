#pragma once

#include "NetListItem.h"
#include "TypeLibStages.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

// A routed graph of effect items with one stereo input and one stereo
// output; itself an item, so a graph (an amp model) can sit inside a graph.
//
// Entries number the graph's ends and items: 0 is the input, 1..count the
// items in floor order, 101 the output. In a next-entry field 0 means "not
// connected". Each entry has a row with the links of its two output jacks.
//
// From the rows the graph builds a signal network: node 3e is entry e, nodes
// 3e + 1 and 3e + 2 hold a mono/stereo converter behind its output jacks 0
// and 1 where the widths differ, node 303 is the graph output. Every link is
// a buffer shared by the writing and the reading node; the nodes that reach
// the output write straight into the caller's buffers.
class NetList : public NetListItem
{
public:
    explicit NetList(ItemOwner* owner);
    ~NetList() override;

    enum BYPASS_STATE
    {
        bypassNone = 0,
        bypassThrough = 1, // input copied to output
        bypassMute = 2
    };

    // Where the floor editor draws a cable.
    enum ROUTE
    {
        routeBelow = 0,
        routeAbove = 1
    };

    static constexpr int maxItems = 100;
    static constexpr int inputEntry = 0;
    static constexpr int outputEntry = 101;
    static constexpr int outputNode = 3 * outputEntry;
    // Signal indices a link may name: outputs 0..3, inputs 0..4.
    static constexpr int maxOutSignals = 4;
    static constexpr int maxInSignals = 5;
    // Channel pointers handed to a module per node: more than any module
    // uses, so a module that writes channels it has not connected writes a
    // sink, never a neighbour's table.
    static constexpr int channelSlots = 8;
    static constexpr int initialBlockSize = 128;
    static constexpr double initialFadeMs = 3.0;

    // As an item.
    void setBlockSize(int frames) override;
    void setSampleRate(double rate) override;
    void processReplacing(double** in, double** out, int frames) override;
    void efx_buf_clear() override;
    bool efx_copy_chain(FxChainSink& chain) override;
    int getNumOfInJacks() override { return 1; }
    int getNumOfOutJacks() override { return 1; }
    int getNumOfInSig(int) override { return 2; }
    int getNumOfOutSig(int) override { return 2; }
    int getStartNumInSig(int) override { return 0; }
    int getStartNumOutSig(int) override { return 0; }
    int getDryInSigNum() override { return -1; }

    // Queries of the model.
    int efx_size() const { return count; }
    NetListItem* at(int pos) const;
    int efx_search(NetListItem* item);
    int get_next_efx_num(int entry, int jack) const;
    int get_next_InJack_num(int entry, int jack) const;
    int efx_get_next_shield_route(int entry, int jack) const;
    int get_next_sigmdl(int entry, int jack) const;
    int get_num_of_InSig(int entry, int inJack) const;
    int get_num_of_OutSig(int entry, int outJack) const;
    int get_num_of_OutJack(int entry) const;
    int get_start_num_OutSig(int entry, int outJack) const;
    int get_start_num_InSig(int entry, int inJack) const;
    bool efx_search_previous_jack(int entry, int inJack, int& fromEntry, int& fromJack) const;
    bool is_narrow(int entry) const;
    int getBypassState() const { return bypassState.load(std::memory_order_relaxed); }
    void setBypassState(BYPASS_STATE state) { bypassState.store(state, std::memory_order_relaxed); }

    // Editing; each takes the lock and, unless told otherwise, rechains.
    bool efx_insert(int pos, NetListItem* item, bool rechainNow);
    bool efx_delete(int pos, bool release, bool rechainNow);
    bool efx_move(int to, int from);
    // False (nothing changed) for a link the graph cannot hold.
    bool efx_chain(int fromEntry, int fromJack, int toEntry, int toJack);
    bool efx_deleteChain(int entry, int jack);
    void efx_clear(bool release);
    // list[0] carries the input row's routing; list[1..] are the items.
    void efx_import_all(const juce::Array<NetListItem*>& list);
    void efx_setShieldRoute(int entry, int jack, ROUTE route);

    // One level of the floor for the editor: each item's drawable and state,
    // then the input's link.
    bool efx_copy_one_level(FxChainSink& chain);

    // The signal network.
    void rechain();
    void sig_proc_buf_rechain();
    // 0 mono to mono, 1 mono to stereo, 2 stereo to mono, 3 stereo to
    // stereo, -1 not connected or not supported.
    int is_M2MorM2SorS2MorS2S(int entry, int outJack) const;

    // Fades around structural changes. ipClose lets the audio thread fade
    // out for up to waitMs and leaves the graph closed (silent) in any case.
    void ipOpen(double ms);
    void ipClose(double ms, int waitMs);

    int getBlockSize() const { return blockSize; }
    double getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
    // 0 open, 1 closed, above 1 closing (samples left + 1).
    int getGate() const { return gate.load(std::memory_order_acquire); }
    bool isMapFailed() const { return mapFailed; }
    bool isNodeActive(int node) const { return node >= 0 && node < outputNode && nodes[node].active; }
    NetListItem* getNodeModule(int node) const { return isNodeActive(node) ? nodes[node].module : nullptr; }
    juce::CriticalSection& getLock() { return lock; }

    TypeLibMnSt& getMonoToStereo() { return monoToStereo; }
    TypeLibStMn& getStereoToMono() { return stereoToMono; }

private:
    struct Row
    {
        int next[2] = {0, 0};
        int inJack[2] = {0, 0};
        NetListItem* item = nullptr;
        int shield[2] = {0, 0};
    };

    struct SigNode
    {
        bool active = false;
        int next[maxOutSignals] = {};
        int inIndex[maxOutSignals] = {};
        NetListItem* module = nullptr;
        int dry = -1;
    };

    bool isEntry(int entry) const { return entry >= 0 && entry <= count; }
    bool isLinkTarget(int entry) const { return (entry >= 1 && entry <= count) || entry == outputEntry; }
    static bool isJack(int jack) { return jack == 0 || jack == 1; }
    int jackCountOf(int entry) const;

    void make_sig_netList();
    void sig_proc_buf_init();
    void sig_proc_buf_mapping();
    void sig_proc_buf_delete();

    void processNetwork(double** in, double** out, int offset, int frames);
    void applyFadeOut(double** out, int frames);
    void zero(double** out, int frames) const;

    juce::CriticalSection lock;
    TypeLibMnSt monoToStereo;
    TypeLibStMn stereoToMono;

    Row rows[maxItems + 1];
    int count = 0;
    std::atomic<int> bypassState{bypassNone};

    SigNode nodes[outputNode];
    double* outputs[outputNode][channelSlots] = {};
    double* inputs[outputNode][channelSlots] = {};
    std::vector<double> zeroBlock;
    std::vector<double> scratchBlock;
    // The caller's input, copied here when it shares memory with the output.
    std::vector<double> inputCopy[2];
    std::vector<std::unique_ptr<double[]>> linkBuffers;
    // The nodes a block visits, in node order: the active ones and the
    // entries of items that are not wired (an amp model runs all the same),
    // and the active nodes that take the graph input as their dry signal.
    std::vector<int> schedule;
    std::vector<int> dryNodes;
    // Per output channel: the node and output signal that reach it.
    int outNode[2] = {0, 0};
    int outSignal[2] = {0, 1};
    bool mapFailed = false;
    int blockSize = initialBlockSize;
    bool allocated = false;
    bool mapped = false;

    std::atomic<double> sampleRate{44100.0};
    int fadeInLength = 132;
    int fadeInRemaining = 0;
    std::atomic<int> fadeOutLength{132};
    std::atomic<int> gate{0};
};
