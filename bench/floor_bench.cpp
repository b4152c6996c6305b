// What the floor's picture costs for long chains: the width of the floor,
// the memory of its off-screen image (ARGB, floor width × 668, kept at the
// widest floor drawn) and the time of one full redraw. Run by hand:
//   build/bench/kpm_floor_bench [--quick]
//
// Each item stands in for a floor pedal 300 pixels wide whose jacks are 240
// apart (453 floor pixels with its gaps). Measured: 10 items 5298 pixels
// wide, 13.5 MiB; 50 items 23418, 59.7 MiB; 100 items 46068 × 668 pixels,
// 117.4 MiB. Wider drawables (amp models) give more.
#include "FloorThread.h"
#include "TypeUI.h"
#include "graph/NetListItem.h"
#include "graph/tests/InertItem.h"
#include "patch/FxChain.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace
{
// A floor pedal that leaves its one mono signal as it is.
struct BenchItem : kpmtest::InertItem
{
    BenchItem()
        : InertItem("Bench", kindEffect, 1, 0)
    {
    }
};
} // namespace

int main(int argc, char** argv)
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    juce::ScopedJuceInitialiser_GUI gui;
    auto description = juce::parseXML("<Efx><Total><Width>300</Width><Height>200</Height>"
                                      "<Inputs><Jack><PosX>10</PosX><PosY>60</PosY></Jack></Inputs>"
                                      "<Outputs><Jack><PosX>250</PosX><PosY>60</PosY></Jack></Outputs>"
                                      "</Total></Efx>");
    std::printf("%6s %8s %12s %10s\n", "items", "floorW", "image MB", "redraw ms");
    for (const int n : quick ? std::vector<int>{2, 10} : std::vector<int>{10, 50, 100})
    {
        std::vector<BenchItem*> items;
        std::vector<std::unique_ptr<TypeUI>> uis;
        auto thread = std::make_unique<FloorThread>(nullptr, false);
        auto chain = makeFloorChain();
        for (int k = 0; k < n; ++k)
        {
            items.push_back(new BenchItem());
            items.back()->retain();
            uis.push_back(std::make_unique<TypeUI>(items.back(), description.get(), nullptr));
            RoutingRow row;
            row.nextEntry[0] = k + 1 < n ? k + 2 : RoutingRow::outputEntry;
            chain->_addItemAndState(uis.back().get(), new FxState(row));
        }
        chain->setInShieldInf(1, 0, 0);
        auto* request = new FloorThreadRequestObj(FloorThreadRequestObj::redrawAll, nullptr);
        request->chain = std::move(chain);
        const auto start = std::chrono::steady_clock::now();
        thread->serve(request);
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const int floorW = thread->getFloorRect().getWidth();
        const double mb = (double)floorW * FloorThread::imageHeight * 4.0 / (1024.0 * 1024.0);
        std::printf("%6d %8d %12.1f %10.1f\n", n, floorW, mb, ms);
        // The thread's chain goes first, then the drawables, then the items.
        thread.reset();
        uis.clear();
        for (auto* item : items)
            item->release();
    }
    return 0;
}
