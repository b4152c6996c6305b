#pragma once

// The drag sources of the catalog and the assignment panels as the panes
// that accept their drops see them.
#include "AssignerDropComponent.h"
#include "KPMDragAndDrop.h"

// The amp and the cabinet sections take the same drops: catalog icons of
// their own two categories, rows of their own instance's assignment panel
// and their own dragged content (ownDrag).
namespace PartDrop
{
using Details = juce::DragAndDropTarget::SourceDetails;

inline void setSourceCursor(const Details& details, KCursors::KCURSOR_TYPE type)
{
    if (auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get()))
        source->cursorType = type;
}

inline bool isInterested(const Details& details, const EditorEngineIF* controller, int category1, int category2,
                         const char* ownDrag)
{
    const juce::String description = details.description.toString();
    if (description == KPMDnD::fromCatalog)
    {
        auto* icon = dynamic_cast<Kpm_CatalogDragSource*>(details.sourceComponent.get());
        return icon != nullptr && (icon->GetCategory() == category1 || icon->GetCategory() == category2);
    }
    if (description == KPMDnD::fromAssigner)
    {
        // Only a row of this instance's own panel: another instance's
        // effect must never reach this instance's assigner.
        auto* row = dynamic_cast<AssignerDropComponent*>(details.sourceComponent.get());
        return row != nullptr && controller != nullptr && row->getController() == controller;
    }
    return description == ownDrag;
}

// The type key of a dropped catalog icon; false for any other source.
inline bool catalogKey(const Details& details, juce::String& key)
{
    auto* source = dynamic_cast<Kpm_DragAndDropComponent*>(details.sourceComponent.get());
    if (source == nullptr)
        return false;
    key = source->description;
    return true;
}

// The dropped row of an assignment panel when it is `controller`'s own;
// null for another instance's row or any other source.
inline AssignerDropComponent* ownAssignerRow(const Details& details, const EditorEngineIF* controller)
{
    auto* row = dynamic_cast<AssignerDropComponent*>(details.sourceComponent.get());
    return row != nullptr && row->getController() == controller ? row : nullptr;
}

inline void dragEnter(const Details& details, const char* ownDrag)
{
    const juce::String description = details.description.toString();
    if (description == KPMDnD::fromCatalog || description == ownDrag)
        setSourceCursor(details, KCursors::curStandard);
}

inline void dragExit(const Details& details, const char* ownDrag)
{
    const juce::String description = details.description.toString();
    if (description == KPMDnD::fromCatalog || description == ownDrag || description == KPMDnD::fromAssigner)
        setSourceCursor(details, KCursors::curNoDrag);
}
} // namespace PartDrop
