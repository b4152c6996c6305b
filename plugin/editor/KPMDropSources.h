#pragma once

// The drag sources of the catalog and the assignment panels as the panes
// that accept their drops see them.
#include "KPMDragAndDrop.h"

class TypeLib;

// A catalog icon; its description holds the effect's type key.
class KpmJuce_TypeIcon : public Kpm_DragAndDropComponent
{
public:
    explicit KpmJuce_TypeIcon(int iconCategory = 99)
        : category(iconCategory)
    {
    }
    // 0 and 1 amplifiers, 2 and 3 cabinets and microphones, 4 to 10
    // effects; 99 for anything else.
    int GetCategory() const { return category >= 0 && category <= 10 ? category : 99; }

private:
    int category;
};

// The drag component of an assignment row.
class AssignerDropComponent : public Kpm_DragAndDropComponent
{
public:
    // Assigns the dragged row to a parameter of target. Does nothing here:
    // the assignment panel brings the assigning.
    virtual void Assigned(TypeLib* /*target*/, int /*parameterIndex*/, bool /*isTap*/) {}
};
