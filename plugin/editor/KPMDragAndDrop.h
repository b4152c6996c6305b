#pragma once

// The editor's drag-and-drop vocabulary: the descriptions that drag sources
// hand to the window's drag container and that drop targets test, and the
// base of every component used as a drag source.
#include "KCursors.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace KPMDnD
{
inline constexpr const char* fromCatalog = "KPM_DND_FROM_CATALOG";
inline constexpr const char* fromAssigner = "KPM_DND_FROM_ASSGINER";
inline constexpr const char* fromAmp = "KPM_DND_FROM_AMP";
inline constexpr const char* fromCab = "KPM_DND_FROM_CAB";
inline constexpr const char* fromEfx = "KPM_DND_FROM_EFX";
inline constexpr const char* fromJack = "KPM_DND_FROM_JACK";
inline constexpr const char* table = "KPM_DND_TABLE";
} // namespace KPMDnD

class Kpm_DragAndDropComponent : public juce::Component
{
public:
    Kpm_DragAndDropComponent() = default;
    explicit Kpm_DragAndDropComponent(juce::Component* source)
        : sourceComponent(source)
    {
    }
    ~Kpm_DragAndDropComponent() override = default;

    // The trash can calls it on the source of a drop it accepted; the
    // subclasses delete the dragged thing there.
    virtual void dropAccepted() {}

    // The payload of drags that need one (the catalog's type key).
    juce::String description;
    // Not owned.
    juce::Component* sourceComponent = nullptr;
    // What the dragging section shows: 0 where a target would accept the
    // drop, 5 elsewhere; set by the targets.
    KCursors::KCURSOR_TYPE cursorType = KCursors::curStandard;
};

// A catalog icon as the panes that take its drop see it: the description
// holds the effect's type key, the category decides which pane takes it.
class Kpm_CatalogDragSource : public Kpm_DragAndDropComponent
{
public:
    // 0..10 as set, else 99: the editor's areas accept drops by it.
    int GetCategory() const { return category >= 0 && category <= 10 ? category : 99; }
    void SetCategory(int c) { category = c; }

private:
    int category = 99;
};

class EditableTable;

// A cell dragged inside an editable table; only that table accepts it.
class DnDCompTable : public Kpm_DragAndDropComponent
{
public:
    explicit DnDCompTable(EditableTable* owner)
        : table(owner)
    {
    }
    EditableTable* const table;
};
