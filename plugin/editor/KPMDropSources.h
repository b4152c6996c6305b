#pragma once

// The drag sources of the catalog and the assignment panels as the panes
// that accept their drops see them.
#include "KPMDragAndDrop.h"
#include "KpmJuce_TypeIcon.h"

class TypeLib;

// The drag component of an assignment row.
class AssignerDropComponent : public Kpm_DragAndDropComponent
{
public:
    // Assigns the dragged row to a parameter of target. Does nothing here:
    // the assignment panel brings the assigning.
    virtual void Assigned(TypeLib* /*target*/, int /*parameterIndex*/, bool /*isTap*/) {}
};
