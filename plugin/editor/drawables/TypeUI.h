#pragma once

// The drawable of one graph item: its picture with jacks, magnification area
// and controls. Not a component: the panes draw it into their off-screen
// images, place it, hit-test it and pass it their mouse events. It listens
// to its controls and turns their edits into parameter writes.
#include "CtrlBase.h"
#include "graph/ItemOwner.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <vector>

class NetListItem;
class EditorEngineIF;

class TypeUI : public ListenerCtrlBase, public ItemUI
{
public:
    TypeUI(NetListItem* item, juce::XmlElement* description, EditorEngineIF* controller);
    ~TypeUI() override;

    // ListenerCtrlBase
    void edited(CtrlBase* control) override;
    void tapped(CtrlBase* control) override;
    void setTime(CtrlBase* control, double seconds) override;
    juce::Rectangle<int> parentPos() override { return rectOrgValue; }

    virtual int getNumOfInJacks();
    virtual int getNumOfOutJacks();
    virtual void drawAll(juce::Graphics& g);
    virtual void drawChangedCtrlsAccordingToDsp(juce::Graphics& g);
    void updateCtrlByTypeLib(int parameter, bool all) override;
    // Set by the engine's copy on the message thread, read by the floor's
    // drawing thread.
    void setNarrow(bool n) override { narrow.store(n, std::memory_order_relaxed); }
    bool isNarrow() const { return narrow.load(std::memory_order_relaxed); }
    TypeUI* asTypeUI() override { return this; }

    juce::Rectangle<int> rectOrg() const { return rectOrgValue; }
    juce::Image* getBkdg() const { return background; }
    juce::Rectangle<int> rectCollision() const { return rectCollisionValue; }
    juce::Rectangle<int> rectZoom() const { return rectZoomValue; }
    juce::String getKey() const;
    NetListItem* getItem() const { return item; }
    const juce::Rectangle<int>* inJackPos(int i) const;
    const juce::Rectangle<int>* outJackPos(int i) const;
    const juce::Rectangle<int>* inJackCollision(int i) const;
    const juce::Rectangle<int>* outJackCollision(int i) const;
    int getShieldRouteOfJack(int i) const;
    int getNextJackOfJack(int i) const;
    int getNextEfxOfJack(int i) const;
    const std::vector<std::unique_ptr<CtrlBase>>& getControls() const { return controls; }

    void retainCorrespondingDSP();
    void releaseCorrespondingDSP();

    void setPos(int x, int y);
    void setPosOfInJack(int x, int y);
    CtrlBase* hitTest(int x, int y) const;
    bool getToolTip(CtrlBase* control, juce::String& text) const;
    // The thumbnail fitted into 128 × 128, alphas × 0.6; the caller owns it.
    juce::Image* createDragImage() const;
    // The size createDragImage gives a w × h thumbnail.
    static juce::Rectangle<int> dragImageSize(int w, int h);

protected:
    void _valChanged(CtrlBase* source);
    void _refresh(CtrlBase& control);
    void markEdited();
    // The background's part under r (absolute) drawn at r.
    void drawBackgroundUnder(juce::Graphics& g, juce::Rectangle<int> r);

    NetListItem* const item;
    EditorEngineIF* const controller;
    juce::Image* background = nullptr;
    juce::Rectangle<int> rectOrgValue;
    std::atomic<bool> narrow{false};
    std::vector<std::unique_ptr<CtrlBase>> controls;
    std::vector<juce::Rectangle<int>> inJacks, inJackAreas, outJacks, outJackAreas;
    juce::Rectangle<int> rectZoomValue;
    juce::Rectangle<int> rectCollisionValue;
};

// An amplifier model: the composite's cables hang at its send and return
// jacks; control 0 lights while the model is the active one.
class TypeUIAmpMdl : public TypeUI
{
public:
    TypeUIAmpMdl(NetListItem* item, juce::XmlElement* description, EditorEngineIF* controller);
    void drawAll(juce::Graphics& g) override;
    void drawChangedCtrlsAccordingToDsp(juce::Graphics& g) override;

    juce::Point<int> sendJackPos() const { return sendJack.getPosition(); }
    juce::Point<int> returnJackPos() const { return returnJack.getPosition(); }
    juce::Rectangle<int> control0Rect() const { return control0; }
    // Whether this model is the patch's current one (lit control 0).
    void setActive(bool a) { active.store(a, std::memory_order_relaxed); }
    bool isActive() const { return active.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> active{false};
    void drawLit(juce::Graphics& g);

    juce::Rectangle<int> sendJack, returnJack, control0;
    juce::Image* lit = nullptr;
    bool drewActive = false;
};

// A cabinet, drawn scaled into the cabinet pane's room picture.
class TypeUICabi : public TypeUI
{
public:
    TypeUICabi(NetListItem* item, juce::XmlElement* description, EditorEngineIF* controller);
    void setParentInf(int width, int height);
    int getRoomWidth() const { return roomWidth; }
    juce::Rectangle<int> cabiInRoom() const { return cabinetInRoom; }
    juce::Rectangle<int> scaledCenter() const { return scaledCentre; }

private:
    int roomWidth = 256;
    juce::Rectangle<int> cabinetInRoom, cabinetCentre;
    juce::Point<int> parentSize;
    juce::Rectangle<int> scaledCentre;
};

// The microphone: parameter 1 its distance (0..16 on screen), parameter 2 its
// position along the bottom of the cabinet pane.
class TypeUIMic : public TypeUI
{
public:
    TypeUIMic(NetListItem* item, juce::XmlElement* description, EditorEngineIF* controller);
    int getDistance();
    void setDistance(int d);
    int getMixXPos();
    void setMixXPos(int x);
    void setParentInf(int width, int height, int leftMargin, int rightMargin);
    void updateCtrlByTypeLib(int parameter, bool all) override;

private:
    int range() const { return parentWidth - leftMargin - rightMargin; }
    void place();

    int parentWidth = 0, parentHeight = 0;
    int leftMargin = 0, rightMargin = 0;
};

// Makes the editor's drawables and controls for the engine's items.
class EditorItemFactory : public ItemEditorFactory
{
public:
    ItemUI* createUI(NetListItem& item, juce::XmlElement* description, ItemOwner* owner, int kind) override;
    ItemControl* createCtrl(const CtrlSpec& desc) override;
    // Installs the process's one factory (once).
    static void installOnce();
};
