#pragma once

#include "PatchChunk.h"

#include <functional>
#include <string>
#include <vector>

// The factory bank as a readable table of patches, turned into patch records.
//
// One patch per block, in slot order; blank lines and lines starting with '#'
// are skipped:
//   patch NAME                   starts a patch (at most 24 characters)
//   level VALUE                  its patch level, 0..1 (0.5 is the stage's default)
//   fx TYPE [PARAM=VALUE ...]    an effect, in the order the signal passes them
//   amp|cab|mic TYPE [PARAM=...] a part of the patch's one amp model, which sits
//                                on the floor where its first part is named
// A parameter is named as its module names it, in double quotes when the name
// holds a blank ("PRE 1"=0.6); values are normalised, 0..1. A parameter left
// out keeps the module's own start value.
namespace bankgen
{
struct ModuleParameters
{
    std::vector<std::string> names;
    std::vector<float> defaults; // parallel to names
};

// Gives a module type's parameters; false with a reason when the type cannot
// be read.
using ModuleLookup = std::function<bool(const std::string& type, ModuleParameters&, std::string& error)>;

// False with "line N: reason" for the first line it cannot take.
bool parseTable(const std::string& text, const ModuleLookup& lookup, std::vector<PatchRecord>& patches,
                std::string& error);
} // namespace bankgen
