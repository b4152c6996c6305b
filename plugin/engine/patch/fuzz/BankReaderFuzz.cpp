// Feeds arbitrary bytes to the bank reader: as a bank image, as a bank file
// read from disk, and as a bank of 128 copies of a chunk whose header checks.
#include "BankLib.h"
#include "FuzzSupport.h"

#include <cstdio>
#include <unistd.h>

namespace
{
void parse(std::vector<std::uint8_t> image)
{
    if (image.size() >= 4)
    {
        const auto total = (std::uint32_t)image.size();

        for (int i = 0; i < 4; ++i)
            image[(std::size_t)i] = (std::uint8_t)(total >> (8 * i));
    }

    juce::StringArray names;
    juce::OwnedArray<juce::MemoryBlock> chunks;
    BankLib::parse(image.data(), image.size(), &names, &chunks);
}

juce::File scratchFile()
{
    static const auto file = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                 .getChildFile("kpm-bank-fuzz-" + juce::String(getpid()) + ".kpb");
    return file;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    juce::StringArray names;
    BankLib::parse(data, size, &names, nullptr);
    parse(std::vector<std::uint8_t>(data, data + size));

    // One chunk, repeated: the walk from slot to slot by each chunk's length.
    // Kept to short inputs: every copy's CRC is checked.
    if (size > 1024)
        return 0;

    const auto chunk = withFittingHeader(data, size);
    std::vector<std::uint8_t> image(4 + BankLib::numSlots * chunk.size());

    for (std::size_t slot = 0; slot < (std::size_t)BankLib::numSlots; ++slot)
        std::memcpy(image.data() + 4 + slot * chunk.size(), chunk.data(), chunk.size());

    parse(std::move(image));

    auto file = scratchFile();

    // Written with plain stdio: JUCE's replacing write syncs every file to
    // the disk, which would make each input take milliseconds.
    auto* stream = std::fopen(file.getFullPathName().toRawUTF8(), "wb");
    const bool written = stream != nullptr && std::fwrite(data, 1, size, stream) == size;

    if (stream != nullptr)
        std::fclose(stream);

    if (written)
    {
        BankLib bank(file);
        juce::MemoryBlock out;
        bank.getData((int)(size % 130) - 1, out);
    }

    file.deleteFile();
    return 0;
}
