#pragma once

// A floor the recording engine hands out through DirectCall 10: stand-in
// items with drawables 300 × 200 whose input jack stands at (10, 60) and
// output jacks at (250, 60) and (250, 120), wired in a row unless a test
// rewires them.
#include "EditorTestSupport.h"
#include "FloorThread.h"
#include "StandInItem.h"
#include "TypeUI.h"
#include "WhiteUI.h"
#include "patch/FxChain.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace kpmtest
{
// A control that counts what it is sent.
class CountingCtrl : public CtrlBase
{
public:
    CountingCtrl()
        : CtrlBase(UICtrlKnob, "Fx", "", 0, 1, 0)
    {
        setBounds({100, 100, 30, 30});
    }
    // The handlers only count and don't call the base class, so its own mouse handling doesn't
    // run.
    void mouseDown(const juce::MouseEvent&) override { ++downs; }
    void mouseDrag(const juce::MouseEvent&) override { ++drags; }
    void mouseUp(const juce::MouseEvent&) override { ++ups; }
    std::atomic<int> downs{0}, drags{0}, ups{0};
};

class FloorItem : public StandInItem
{
public:
    FloorItem(const char* name, int outJacks)
        : StandInItem(name)
        , outs(outJacks)
    {
    }
    int getNumOfOutJacks() override { return outs; }
    ItemControl* createCtrl(int) override
    {
        auto* c = new CountingCtrl();
        // Remembers the latest control made, without owning it; null until the first one.
        control = c;
        return c;
    }
    int outs;
    CountingCtrl* control = nullptr;
};

class FloorRig
{
public:
    // The ui is built from pointers to the item and the description. It is declared after the
    // description so that it is destroyed first.
    struct Entry
    {
        FloorItem* item = nullptr;
        std::unique_ptr<juce::XmlElement> description;
        std::unique_ptr<WhiteUI> ui;
        RoutingRow row;
    };

    explicit FloorRig(RecordingEngine& e)
        : engine(e)
    {
        engine.answer(10,
                      [this](int, int, int, void* io)
                      {
                          fill(*static_cast<FxChain*>(io));
                          return -1;
                      });
    }
    ~FloorRig()
    {
        // Chains the drawing thread let go of release their items when they
        // go.
        freeRetiredFloorChains();
        for (auto& entry : entries)
        {
            // The drawing goes before the reference to the item it was built on.
            entry->ui.reset();
            entry->item->release();
        }
    }

    // Appends an item wired to the next one (the last to the output).
    WhiteUI* add(const char* name, int outJacks = 1, bool control = false, bool zoom = false)
    {
        auto entry = std::make_unique<Entry>();
        entry->item = new FloorItem(name, outJacks);
        // Balanced by the release() in the destructor.
        entry->item->retain();
        juce::String xml = "<Efx><Total><Width>300</Width><Height>200</Height>"
                           "<Inputs><Jack><PosX>10</PosX><PosY>60</PosY></Jack></Inputs><Outputs>"
                           "<Jack><PosX>250</PosX><PosY>60</PosY></Jack>";
        if (outJacks > 1)
            xml += "<Jack><PosX>250</PosX><PosY>120</PosY></Jack>";
        xml += "</Outputs>";
        if (zoom)
            xml += "<ZoomArea><X>150</X><Y>20</Y><Width>200</Width><Height>100</Height></ZoomArea>";
        xml += "</Total><Ctrls>";
        if (control)
            xml += "<Ctrl index='0'/>";
        xml += "</Ctrls></Efx>";
        entry->description = juce::parseXML(xml);
        entry->ui = std::make_unique<WhiteUI>(entry->item, entry->description.get(), &engine);
        // Taken before the entry is moved; the drawing is on the heap, so the pointer stays good
        // as the list grows.
        auto* ui = entry->ui.get();
        entries.push_back(std::move(entry));
        // Resets every row, so a test adds all its items first and changes the wiring afterwards.
        rewireInRow();
        return ui;
    }

    void rewireInRow()
    {
        const int n = (int)entries.size();
        for (int k = 0; k < n; ++k)
        {
            entries[(size_t)k]->row = RoutingRow();
            // Entries are numbered from 1, and 101 stands for the output: three items get 2, 3 and
            // 101, with the input going to 1. Without items the input goes straight to 101.
            entries[(size_t)k]->row.nextEntry[0] = k + 1 < n ? k + 2 : 101;
        }
        inNext = n > 0 ? 1 : 101;
    }

    void fill(FxChain& chain)
    {
        const std::lock_guard<std::mutex> lock(fillLock);
        chain.clear();
        // The flag is used up by one fill: the first chain is marked as changed, later ones only
        // if the test sets it again.
        if (patchChanged)
            chain.setPatchChanged(true);
        patchChanged = false;
        // Each chain gets new states made from the rows, so a changed row shows up at the next
        // fill.
        for (auto& entry : entries)
            chain._addItemAndState(entry->ui.get(), new FxState(entry->row));
        chain.setInShieldInf(inNext, inJack, inRoute);
    }

    RecordingEngine& engine;
    std::vector<std::unique_ptr<Entry>> entries;
    int inNext = 101, inJack = 0, inRoute = 0;
    bool patchChanged = true;
    std::mutex fillLock;
};

// A mouse event on c at (x, y) pressed at (pressX, pressY).
inline juce::MouseEvent floorMouse(juce::Component& c, int x, int y, int flags, bool dragged = false, int pressX = -1,
                                   int pressY = -1, int clicks = 1)
{
    const juce::Point<float> at((float)x, (float)y);
    // A negative pressX means pressed where the pointer is now, and pressY is then ignored.
    // Position (120, 110) with press (100, 110) is a drag of 20 to the right.
    const juce::Point<float> press(pressX < 0 ? at : juce::Point<float>((float)pressX, (float)pressY));
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys(flags),
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, juce::Time(),
                            press, juce::Time(), clicks, dragged);
}
} // namespace kpmtest
