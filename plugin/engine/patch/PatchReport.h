#pragma once

#include <juce_core/juce_core.h>

// A readable account of a single-patch file ".kpp" or a bank file ".kpb": what
// it holds (patch names, the module types of every floor item) and whether
// each chunk checks (header, CRC, body layout). The command-line check prints
// it; it lets users and tests look into a bank without the editor.
namespace PatchReport
{
struct Result
{
    bool valid = false; // the file would be accepted as what its extension says
    juce::String text;  // one line per finding, ending with a line break
};

// Decides by the extension: ".kpb" is read as a bank, anything else as one
// patch chunk.
Result describeFile(const juce::File& file);

Result describePatch(const void* data, std::size_t size);
Result describeBank(const void* data, std::size_t size);
} // namespace PatchReport
