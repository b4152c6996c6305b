#pragma once

// What the panel tests share: an engine stand-in that answers the tuner
// library, and mouse events made without a window.
#include "controller/EditorEngineIF.h"
#include "graph/TunerLib.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace paneltest
{
class TunerEngine : public EditorEngineIF
{
public:
    int DirectCall(int code, int, int, int, void* io) override
    {
        if (code != 39 || io == nullptr)
            return 0;
        *static_cast<TunerLib**>(io) = &tuner;
        return -1;
    }
    void RequestKPM(InstContMesBase* message) override { delete message; }
    void setEditor(InstEditorIF*) override {}
    void setTunerVisible(bool) override {}

    TunerLib tuner;
};

// A mouse event on c at pos, pressed at down.
inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> pos, juce::Point<float> down, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), pos, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, down, now, clicks, pos != down);
}

inline juce::MouseEvent mouseAt(juce::Component& c, juce::Point<float> pos) { return mouseAt(c, pos, pos); }

inline void pump(int ms) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }
} // namespace paneltest
