#pragma once

#include <string>

// Older patch data names modules by legacy keys; this gives the current type
// name for such a key, or the argument itself when it is not one. The lookup
// ignores letter case.
const char* TransferTypeName(const char* key);

// A type name is pasted into a library path, and names come from patch files
// and host state: only a plain name (no path separator, no "..", no control
// characters, not empty, not hidden) may name a bundle.
bool isPlainTypeName(const std::string& name);
