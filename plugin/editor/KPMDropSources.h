#pragma once

// The drag sources of the catalog and the assignment panels as the panes
// that accept their drops see them.
#include "AssignerDropComponent.h"
#include "KPMDragAndDrop.h"
#include "KpmJuce_TypeIcon.h"
