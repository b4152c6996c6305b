// Feeds arbitrary bytes to the single-patch file reader through a file on
// disk: as they are, and as the body of a chunk whose header checks. What it
// reads must write back and read again to the very same bytes.
#include "FuzzSupport.h"
#include "PatchFile.h"

#include <cstdlib>
#include <unistd.h>

namespace
{
juce::File scratchFile(const char* role)
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("kpm-patch-file-fuzz-" + juce::String(getpid()) + "-" + role + ".kpp");
}

const juce::File input = scratchFile("in");
const juce::File output = scratchFile("out");
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::atexit(
        []
        {
            input.deleteFile();
            output.deleteFile();
        });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const auto& bytes : {std::vector<std::uint8_t>(data, data + size), withFittingHeader(data, size)})
    {
        if (!input.replaceWithData(bytes.data(), bytes.size()))
            std::abort();

        juce::MemoryBlock chunk, reread;

        if (!PatchFile::read(input, chunk))
            continue;

        if (chunk.getSize() != bytes.size() || !PatchFile::write(output, chunk) || !PatchFile::read(output, reread) ||
            reread != chunk)
            std::abort();
    }

    return 0;
}
