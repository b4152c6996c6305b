#pragma once

// The assignment panel's two scrolling lists: per control of the shown
// machine a page of a header row and five slot rows, and one row per foot
// switch with its global function. Rows show copies of the assigner's
// records and report the user's edits up to the panel, which passes them to
// the assigner. Message thread only.
#include "AssignerDropComponent.h"
#include "KpmJuce_AssignerListeners.h"
#include "ScrollBarEx.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class AssignInfo;
class GlobalSettingInfo;

namespace AssignUIText
{
// Row texts: the font, the orange and the cuts of long names.
juce::Font rowFont(float size);
extern const juce::Colour orange;
// Longer than 13 characters: the first 12 and "...".
juce::String cutParamName(const juce::String& name);
// 12 characters or more: the first 10 and "...".
juce::String cutPatchName(const juce::String& name);
} // namespace AssignUIText

class KpmJuce_AssignUICtrl : public juce::Component
{
public:
    static constexpr int rowWidth = 233;
    static constexpr int splitTarget = 112;
    static constexpr int splitIcon = 197;

    KpmJuce_AssignUICtrl() { setWantsKeyboardFocus(false); }
    ~KpmJuce_AssignUICtrl() override = default;

    virtual void Update(const AssignInfo&) {}
    virtual void Update(const GlobalSettingInfo&) {}
    virtual void SetAssignDelete(bool) {}

    // The cursor of type t while the mouse is inside the editor's layout,
    // the standard one once it has left.
    void ForceUpdateMouseCursor(int type);

    int getControlIndex() const { return controlIndex; }
    int getRowPosition() const { return rowPosition; }
    void setRowPosition(int p) { rowPosition = p; }

protected:
    void DrawLines(juce::Graphics& g) const;

    bool cursorInside = false;
    int controlIndex = 0;
    int rowPosition = -1;
};

class KpmJuce_UICtrl_Header : public KpmJuce_AssignUICtrl
{
public:
    void Update(const AssignInfo& info) override;
    void paint(juce::Graphics& g) override;
    const juce::String& getName() const { return name; }

private:
    juce::String name;
};

class KpmJuce_UICtrl_Param : public KpmJuce_AssignUICtrl
{
public:
    KpmJuce_UICtrl_Param(Assigner_ParamListener* paramListener, Assigner_UIListener* uiListener);
    ~KpmJuce_UICtrl_Param() override;

    void Update(const AssignInfo& info) override;
    // Empties the slot in the assigner and in this row.
    void SetAssignDelete(bool = true) override;
    // True while the stored version of the patch is shown: no edits then.
    bool IsOriginal() const;

    void paint(juce::Graphics& g) override;
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    // What the row shows.
    bool isAssigned() const { return assigned; }
    bool hasRange() const { return withRange; }
    bool isOverRange() const { return overRange; }
    bool isDragging() const { return dragging; }
    int getStepMin() const { return stepMin; }
    int getStepMax() const { return stepMax; }
    int getValueMin() const { return valueMin; }
    int getValueMax() const { return valueMax; }
    int getSlot() const { return slot; }
    juce::String targetText();
    juce::String paramText() const;
    AssignerDropComponent* getDragImage() const { return dragImage.get(); }
    // The picture the drag shows: the assign icon at three quarters of its
    // alpha; invalid without an icon.
    juce::Image dragPicture() const;

private:
    void SetAssignStart();
    void DragMinMax(const juce::MouseEvent& e);
    static bool inRange(int x) { return x >= 113 && x <= 196; }

    Assigner_ParamListener* const paramListener;
    Assigner_UIListener* const uiListener;
    bool assigned = false;
    bool withRange = false;
    int stepMin = 0;
    int stepMax = 0;
    int paramType = -1;
    int reserved = 0;
    juce::String paramName, text1, text2, suffix;
    int valueMin = 0, valueMax = 0;
    int rangeMin = 0, rangeMax = 0;
    int slot = 0;
    int effectIndex = -1;
    int paramIndex = 0;
    juce::Image* assignIcon = nullptr;
    juce::Image* deleteIcon = nullptr;
    juce::Image* rangeBackground = nullptr;
    juce::Image* minMarker = nullptr;
    juce::Image* maxMarker = nullptr;
    bool overRange = false;
    bool movingMin = false;
    bool movingMax = false;
    int lastDistance = 0;
    int pressX = -1;
    std::unique_ptr<AssignerDropComponent> dragImage;
    bool dragging = false;
    bool deletedInPress = false;
};

class KpmJuce_UICtrl_GlobalSetting : public KpmJuce_AssignUICtrl
{
public:
    KpmJuce_UICtrl_GlobalSetting(Assigner_GlobalSettingCtrlListener* listener, juce::Image* deletePicture);

    void Update(const GlobalSettingInfo& info) override;
    // notify: tell the list (and so the assigner); the row shows "NO ASSIGN"
    // either way.
    void SetAssignDelete(bool notify) override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;

    // The function menu, run modally; its answer goes to ChooseMenuItem.
    void ShouPopupMenu();
    static juce::PopupMenu functionMenu();
    // 0 a dismissed menu, else the item chosen.
    void ChooseMenuItem(int item);

    int getFunction() const { return function; }
    int getValue() const { return value; }
    const juce::String& getName() const { return name; }
    juce::String functionText() const;

private:
    int value = -1;
    int function = 8;
    juce::String name;
    Assigner_GlobalSettingCtrlListener* const listener;
    juce::Image* const deletePicture;
};

class KpmJuce_AssignUI : public juce::Component, public juce::ScrollBar::Listener
{
public:
    KpmJuce_AssignUI(int rowsPerPage, int rowHeight, int pageCount);
    ~KpmJuce_AssignUI() override;

    void scrollBarMoved(juce::ScrollBar* bar, double start) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

    virtual bool CanWheel() { return true; }
    virtual int GetCtrlsStartIndex() { return page * rowsPerPage; }

    int getPage() const { return page; }
    int getPageCount() const { return pageCount; }
    int getNumRows() const { return rows.size(); }
    KpmJuce_AssignUICtrl* getRow(int i) const { return rows[i]; }
    juce::ScrollBar& getScrollBar() { return scrollBar; }
    // The rows shown, top first.
    juce::Array<KpmJuce_AssignUICtrl*> shownRows() const;

protected:
    void UpdateItemsPos();
    void InitScrollBar(juce::Rectangle<int> bounds);

    juce::OwnedArray<KpmJuce_AssignUICtrl> rows;
    ScrollBarEx scrollBar{true, true};
    int page = 0;
    const int rowsPerPage;
    const int rowHeight;
    const int pageCount;
};

class KpmJuce_AssignUIParam : public KpmJuce_AssignUI, public Assigner_UIListener
{
public:
    KpmJuce_AssignUIParam(int controls, Assigner_ParamListener* listener, int machine);
    ~KpmJuce_AssignUIParam() override;

    // Row i takes element i; a list of another size (or none) blanks them.
    void Update(const juce::OwnedArray<AssignInfo>* list);
    void UpdateOf(const AssignInfo& info, int index);

    juce::Image* GetAssignImage() override;
    juce::Image* GetDeleteImage() override;
    juce::Image* GetMinMaxBkgdImage() override;
    juce::Image* GetMinButtonImage() override;
    juce::Image* GetMaxButtonImage() override;
    int GetMachineType() override { return machine; }
    void StartDraggingIcon() override { draggingIcon = true; }
    void EndDraggingIcon() override { draggingIcon = false; }
    bool CanWheel() override { return !draggingIcon; }

private:
    juce::Image assignIcon, deleteIcon, rangeBackground, minMarker, maxMarker;
    const int machine;
    bool draggingIcon = false;
};

class KpmJuce_AssignUIGlobalSetting : public KpmJuce_AssignUI, public Assigner_GlobalSettingCtrlListener
{
public:
    KpmJuce_AssignUIGlobalSetting(int switches, Assigner_GlobalSettingUIListener* listener, int machine);

    // Row i takes element i; a list of another size (or none) blanks them.
    void Update(const juce::OwnedArray<GlobalSettingInfo>* list);

    const juce::String* GetPatchName(int patch) override;
    void SetGlobalSetting(int switchIndex, int function, int value) override;
    int ShowDialogPatch() override;
    // The last page starts one row early, so that it is full.
    int GetCtrlsStartIndex() override { return page == 1 ? 2 : 0; }

private:
    Assigner_GlobalSettingUIListener* const listener;
    const int machine;
    juce::Image deletePicture;
};
