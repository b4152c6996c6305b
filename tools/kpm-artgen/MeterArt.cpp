// The VU section, the signal strip and the tuner.
#include "EmbeddedArt.h"
#include "Paint.h"

namespace artgen
{
void addMeterArt(PictureList&) {}
} // namespace artgen
