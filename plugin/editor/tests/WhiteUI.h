#pragma once

// A drawable painted white over its rectangle, optionally slowly (for the
// tests of the panes' drawing threads).
#include "TypeUI.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace kpmtest
{
class WhiteUI : public TypeUI
{
public:
    using TypeUI::TypeUI;
    void drawAll(juce::Graphics& g) override
    {
        drawing = true;
        if (slowMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slowMs));
        g.setColour(juce::Colours::white);
        g.fillRect(rectOrg());
        TypeUI::drawAll(g);
        ++drawn;
        drawing = false;
    }
    std::atomic<int> drawn{0};
    std::atomic<bool> drawing{false};
    std::atomic<int> slowMs{0};
};
} // namespace kpmtest
