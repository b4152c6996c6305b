// The catalog's pages and page buttons.
#include "EmbeddedArt.h"
#include "Paint.h"

namespace artgen
{
void addCatalogArt(PictureList&) {}
} // namespace artgen
