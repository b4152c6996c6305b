#pragma once

// A graph item without a module that leaves the graph's buffers as they
// are: one input and one output jack of the same number of signals, the
// parameters NetListItem's defaults. For the benches and tests that need
// items in a graph or on the floor, not sound.
#include "graph/NetListItem.h"

namespace kpmtest
{
class InertItem : public NetListItem
{
public:
    InertItem(const char* name, NetListItemType type, int signalsPerJack, int drySignal)
        : NetListItem(nullptr, type)
        , signals(signalsPerJack)
        , dry(drySignal)
    {
        key = name;
    }
    void setBlockSize(int) override {}
    void setSampleRate(double) override {}
    void processReplacing(double**, double**, int) override {}
    void efx_buf_clear() override {}
    bool efx_copy_chain(FxChainSink&) override { return true; }
    int getNumOfInJacks() override { return 1; }
    int getNumOfOutJacks() override { return 1; }
    int getNumOfInSig(int) override { return signals; }
    int getNumOfOutSig(int) override { return signals; }
    int getStartNumInSig(int) override { return 0; }
    int getStartNumOutSig(int) override { return 0; }
    int getDryInSigNum() override { return dry; }

private:
    const int signals;
    const int dry;
};
} // namespace kpmtest
