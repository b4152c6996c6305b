#pragma once

#include <juce_core/juce_core.h>

// Reading files that the user chose (a dialog, the command line, a folder he
// picked) and replacing files in place. Anything may sit behind such a path:
// a FIFO that blocks an open for ever, a device that never ends, a link to
// either, a file that grows while it is read. Every reader of such a file
// goes through readUserFile, every save through replaceContent.
namespace KFileAccess
{
enum class ReadStatus
{
    ok,
    missing,
    notRegular,
    tooLarge,
    unreadable
};

// Opens without blocking, checks on the open file that it is a regular one,
// and reads at most maxBytes (a byte more tells that it is too large). On
// anything but ok the block is left empty.
ReadStatus readUserFile(const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& out);

// The line a tool or a log shows for a failed read: "<path> is not a regular
// file", "<path> is too large", ...; empty for ok.
juce::String describe(ReadStatus status, const juce::File& file);

// Writes a temporary file beside the file's real target (a link is followed,
// a link to nothing is refused), flushes it to the disk and renames it over
// the target, so a failed or killed save never leaves a half-written file.
// The replaced file's mode (and owner, where the user may set it) is kept.
// Temporaries that a killed save left in that folder are removed first.
// False when any step failed; the old file is then untouched.
bool replaceContent(const juce::File& file, const void* data, std::size_t size);

// Whether a file name is one of replaceContent's temporaries.
bool isTemporaryName(const juce::String& fileName);
} // namespace KFileAccess
