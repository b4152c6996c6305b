#pragma once

// The cabinet pane: the current amplifier model's cabinet standing in the
// room picture and its microphone at the bottom. Moving the microphone
// closer magnifies the room around the cabinet's centre; dragging it
// sideways changes its position. Draws on the message thread into an
// off-screen image rebuilt only when something changed.
#include "KDrawableButton.h"
#include "KPMComponent.h"
#include "KPMDragAndDrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class SectionCabi;
class TypeUICabi;
class TypeUIMic;

class DnDCompCabContent : public Kpm_DragAndDropComponent
{
public:
    explicit DnDCompCabContent(SectionCabi* owner);
    void dropAccepted() override;

private:
    SectionCabi* const owner;
};

class SectionCabi : public KPMComponent,
                    public juce::Button::Listener,
                    public juce::DragAndDropTarget,
                    public KDrawableButtonListener
{
public:
    explicit SectionCabi(EditorEngineIF* controller);
    ~SectionCabi() override;

    static constexpr int micMargin = 118;

    void updateStateAccordingToDSP();
    void drawChangedPrms();
    void updateTooltip() {}
    void deleteCurrent();
    void ForceUpdateMouseCursor(KCursors::KCURSOR_TYPE type);

    // The part of the room (in room pixels) shown for a microphone distance
    // d (0..16) around the centre area c; room is the room's size.
    static juce::Rectangle<int> sourceRect(int d, juce::Rectangle<int> c, juce::Point<int> room);

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void buttonClicked(juce::Button* button) override;
    void KDrawableButtonMouseExit(KDrawableButton* button, const juce::MouseEvent& e) override;

    bool isInterestedInDragSource(const SourceDetails& details) override;
    void itemDragEnter(const SourceDetails& details) override;
    void itemDragExit(const SourceDetails& details) override;
    void itemDragMove(const SourceDetails& details) override;
    void itemDropped(const SourceDetails& details) override;
    bool shouldDrawDragImageWhenOver() override { return true; }

    bool isEditable() const { return getCurOrg() == curOrgCurrent; }
    TypeUICabi* getCabinet() const { return cabinet; }
    TypeUIMic* getMicrophone() const { return microphone; }
    KDrawableButton* getMinusButton() const { return minusButton.get(); }
    KDrawableButton* getPlusButton() const { return plusButton.get(); }
    const juce::Image& getOffScreen() const { return offScreen; }
    // Whether the buttons' visibility changed.
    bool _updatePlusMinus();

private:
    std::unique_ptr<KDrawableButton> makeButton(const char* name, const void* data, int size, int x);
    void endExternalDrag();

    bool cursorForced = false;
    juce::Image room;
    juce::Image offScreen;
    juce::Image roomCopy;
    TypeUICabi* cabinet = nullptr;
    TypeUIMic* microphone = nullptr;
    bool dirty = true;
    bool externalDrag = false;
    bool micDrag = false;
    int dragStartX = 0;
    std::unique_ptr<DnDCompCabContent> dragComponent;
    std::unique_ptr<KDrawableButton> minusButton;
    std::unique_ptr<KDrawableButton> plusButton;
    int lastDistance = -1;
    int lastMicX = -1;
    int lastDisplayState = 0;
};
