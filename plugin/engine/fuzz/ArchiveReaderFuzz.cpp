// Feeds arbitrary bytes to the archive reader as if they were a ".krc" file
// and looks up the paths a module's description and pictures use.
#include "ArchiveReader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const juce::StringArray paths[] = {
        {"EfxType.xml"},
        {"resource", "knob.png"},
        {"resource", "sub", "deep.txt"},
    };

    for (const auto& steps : paths)
    {
        juce::MemoryInputStream in(data, size, false);
        juce::MemoryBlock entry;
        int entrySize = -1;

        if (ArchiveReader::readEntry(in, steps, entry, entrySize))
        {
            if (entrySize <= 0 || (std::size_t)entrySize > size || entry.getSize() != (std::size_t)entrySize)
                __builtin_trap();
        }
        else if (entrySize != 0)
        {
            __builtin_trap();
        }
    }

    return 0;
}
