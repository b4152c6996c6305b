/*
 * Gives a test an item whose values, maxima and control specs sit in maps the test fills in
 * directly. A step sent to the item is clamped into the value map and also logged, timed calls go
 * to a second log, and a control is built on request from the spec stored under its index.
 */
#pragma once

// A graph item with plain stored parameters whose controls come from a
// table, for the tests of drawables and panes.
#include "CtrlBase.h"
#include "graph/tests/InertItem.h"

#include <algorithm>
#include <map>
#include <vector>

namespace kpmtest
{
class StandInItem : public InertItem
{
public:
    explicit StandInItem(const char* name)
        : InertItem(name, kindEffect, 1, 0)
    {
    }

    void setPrm(int index, int step, bool) override
    {
        prms[index] = std::clamp(step, 0, std::max(0, maxes[index]));
        // Logs the step as it was asked for: with a maximum of 10, a step of 15 stores 10 but logs
        // 15.
        writes.emplace_back(index, step);
    }
    int getPrm(int index, bool) override { return prms[index]; }
    int getPrmMaxInt(int index) override { return maxes[index]; }
    bool getPrmDisp(int index, juce::String& out) override
    {
        out = "v" + juce::String(prms[index]);
        return true;
    }
    void setTime(int index, double seconds) override { times.emplace_back(index, seconds); }
    ItemControl* createCtrl(int index) override
    {
        auto found = specs.find(index);
        return found != specs.end() ? createCtrlFromSpec(found->second) : nullptr;
    }

    std::map<int, int> prms, maxes;
    std::map<int, CtrlSpec> specs;
    std::vector<std::pair<int, int>> writes;
    std::vector<std::pair<int, double>> times;
};

} // namespace kpmtest
