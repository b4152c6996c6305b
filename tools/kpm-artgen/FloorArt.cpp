// The floor, its cables and tools, and the amplifier and cabinet panes.
#include "EmbeddedArt.h"
#include "Paint.h"

namespace artgen
{
void addFloorArt(PictureList&) {}
} // namespace artgen
