#pragma once

// What graph items need of the objects around them. The instance controller
// implements ItemOwner; the editor installs an ItemEditorFactory. The engine
// builds and runs with neither (a null owner and no factory).

#include <juce_core/juce_core.h>

#include <vector>

class NetListItem;
class TypeLib;
class TunerLib;
class TypeUI;

class ItemOwner
{
public:
    virtual ~ItemOwner() = default;

    // The owning instance's block size and internal rate, which its items'
    // modules are set up with.
    virtual int getBlockSize() const = 0;
    virtual double getSampleRate() const = 0;

    // The instance's tuner arithmetic (DirectCall 39), or null.
    virtual TunerLib* getTunerLib() { return nullptr; }

    // Posted to the instance's message queue (tuner pitch detected; a module
    // changed parameter `parameter` itself). May be called on any thread.
    virtual void postTunerPitch(float /*hz*/) {}
    virtual void postUpdateUIFromDSP(TypeLib* /*item*/, int /*parameter*/) {}
};

// An item's drawable (the editor's TypeUI family); owned by the item.
class ItemUI
{
public:
    virtual ~ItemUI() = default;
    // A module changed a parameter on its own: show the new value.
    virtual void updateCtrlByTypeLib(int parameter, bool notify) = 0;
    // The floor draws a narrow pair close together without a cable.
    virtual void setNarrow(bool /*narrow*/) {}
    // The drawable as the editor's class: the interface is not its first
    // base, so a plain cast would point into the middle of it.
    virtual TypeUI* asTypeUI() { return nullptr; }
};

// An editor control (the editor's CtrlBase family); owned by whoever asked
// for it.
class ItemControl
{
public:
    virtual ~ItemControl() = default;
};

// One hit area of a control.
struct CtrlCollision
{
    int x = 0, y = 0, width = 0, height = 0, radius = 0;
    bool circle = false;
};

// Everything one control description ("Ctrl" element) tells the control that
// is made from it, with the parameter values filled in.
struct CtrlSpec
{
    juce::String key;  // the item's type name
    juce::String type; // "Knob", "Led", "PushKey", "Slider", ...
    juce::String img;
    int index = 0;
    int prm = 0;
    int defaultStep = 0;
    int value = 0; // current step of prm
    int max = 0;   // highest step of prm
    bool hasSub = false;
    int subPrm = -1, subMax = 0, subValue = 0;
    int frameMax = -1; // -1 keeps the control's own default
    int x = 0, y = 0, width = 0, height = 0;
    float centreX = 0.0f, centreY = 0.0f;
    bool subCtrl = false, noTooltip = false, initable = false;
    // Extras of single types: Led, Slider/LedSlider, LedT/Toggle, IncKey.
    bool onIfNotMin = false;
    int slWidth = 0, slHeight = 0;
    int paramOfIndex = 0;
    int delta = 0;
    std::vector<CtrlCollision> collisions;
};

// Makes the editor objects of items. Installed once by the editor for the
// whole process.
class ItemEditorFactory
{
public:
    virtual ~ItemEditorFactory() = default;
    // The drawable for an item of the given kind (2 cabinet, 3 microphone,
    // 4 amp model, any other: an effect).
    virtual ItemUI* createUI(NetListItem& item, juce::XmlElement* description, ItemOwner* owner, int kind) = 0;
    // A control for one description; null for a type it does not know.
    virtual ItemControl* createCtrl(const CtrlSpec& desc) = 0;

    static void install(ItemEditorFactory* factory);
    static ItemEditorFactory* get();
};

// The editor's snapshot of a floor (the patch's FxChain) as a graph fills it.
class FxChainSink
{
public:
    virtual ~FxChainSink() = default;
    // One item with its drawable, in floor order; the sink records the
    // item's state (its routing copies) as it needs.
    virtual void addItemAndState(ItemUI* ui, NetListItem& item) = 0;
    // Where the floor's input is wired (jack 0 of the input row).
    virtual void setInputLink(int nextEntry, int nextInJack, int shieldRoute) = 0;
};
