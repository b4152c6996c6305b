// Feeds arbitrary bytes to the patch chunk reader: as they are, and as the
// body of a chunk whose header checks. What decodes must encode, and that
// chunk must decode and encode again to the very same bytes.
#include "FuzzSupport.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    for (const auto& input : {std::vector<std::uint8_t>(data, data + size), withFittingHeader(data, size)})
    {
        PatchRecord record;
        std::size_t length = 0;

        if (!PatchChunk::decode(input.data(), input.size(), record, &length))
            continue;

        juce::MemoryBlock first, second;
        PatchRecord reread;

        if (length > input.size() || !PatchChunk::encode(record, first) ||
            !PatchChunk::decode(first.getData(), first.getSize(), reread) || !PatchChunk::encode(reread, second) ||
            first != second)
            std::abort();
    }

    return 0;
}
