#pragma once

// Keeps the hosted plug-in editor's own window where the host placed it.
// The plug-in's editor is a window of the plug-in inside the host's window;
// the host does not take the plug-in's size requests, so the plug-in resizes
// that window itself, and a window resized by its own program lands in the
// corner of the host's window, over the title and menu bars. The host looks
// a few times a second: a window of another size makes the host's editor
// that size (the host's window follows it and places the editor's window
// again), a window out of place is moved back.
#include <juce_gui_basics/juce_gui_basics.h>

class KPMEditorPlacement : private juce::Timer
{
public:
    // editor: the host's component holding the plug-in's editor window.
    explicit KPMEditorPlacement(juce::Component& editor);
    ~KPMEditorPlacement() override;

    // One look; true when the size or place was mended. Message thread.
    bool check();

    static constexpr int intervalMs = 50;

private:
    void timerCallback() override { check(); }

    juce::Component& editor;
    void* display = nullptr; // the host's own connection to the X server
};
