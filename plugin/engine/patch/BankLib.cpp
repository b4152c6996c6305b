/*
 * Loads a bank of 128 patch chunks into memory and edits it by rewriting the whole file.
 * readBankFile fetches the image, parse splits it into parallel lists of names and chunks, and
 * _reload adopts both. A change rereads the file, edits copies of the two lists and hands them to
 * _saveFile, which adopts them only after writeFile has succeeded. An index must therefore mean
 * the same patch in both lists.
 */
#include "BankLib.h"

#include "KException.h"
#include "KFileAccess.h"
#include "PatchChunk.h"

namespace
{
// Assembles the word byte by byte, low byte first, so the result depends on neither the host's
// byte order nor the alignment of p: bytes 04 F4 01 00 give 0x1F404, or 128004.
std::uint32_t readWord(const void* p)
{
    const auto* b = static_cast<const std::uint8_t*>(p);
    return (std::uint32_t)b[0] | ((std::uint32_t)b[1] << 8) | ((std::uint32_t)b[2] << 16) | ((std::uint32_t)b[3] << 24);
}

bool isSlot(int slot) { return slot >= 0 && slot < BankLib::numSlots; }
} // namespace

BankLib::BankLib(juce::File& bankFile)
    : file(bankFile)
{
    _reload();
}

bool BankLib::readBankFile(const juce::File& source, juce::MemoryBlock& data)
{
    if (KFileAccess::readUserFile(source, maxFileSize, data) == KFileAccess::ReadStatus::ok && data.getSize() >= 4 &&
        readWord(data.getData()) == data.getSize())
        return true;

    data.reset();
    return false;
}

bool BankLib::parse(const void* data, std::size_t size, juce::StringArray* namesOut,
                    juce::OwnedArray<juce::MemoryBlock>* chunksOut)
{
    if (data == nullptr || size < 4 || readWord(data) != size)
        return false;

    const auto* start = static_cast<const char*>(data);
    const char* end = start + size;
    const char* p = start + 4;
    juce::StringArray foundNames;
    juce::OwnedArray<juce::MemoryBlock> foundChunks;

    for (int slot = 0; slot < numSlots; ++slot)
    {
        unsigned int header = 0, body = 0, netlist = 0, assigner = 0, pickup = 0;
        juce::String name;

        if (!PatchChunk::isReadAndCheckChunk(p, header, body, name, netlist, assigner, pickup, end))
            return false;

        foundNames.add(name);

        if (chunksOut != nullptr)
            foundChunks.add(new juce::MemoryBlock(p, header + (size_t)body));

        p += header + (size_t)body;
    }

    if (p != end)
        return false;

    // The caller's arrays change only from here on, after all 128 slots have passed, so a failed
    // parse leaves them as they were.
    if (namesOut != nullptr)
        namesOut->swapWith(foundNames);

    if (chunksOut != nullptr)
        chunksOut->swapWith(foundChunks);

    return true;
}

bool BankLib::writeFile(const juce::File& target, const juce::OwnedArray<juce::MemoryBlock>& bankChunks)
{
    if (bankChunks.size() != numSlots)
        return false;

    // Four zero bytes hold the place of the length word, which can be filled in only once the size
    // is known and which counts itself: 128 chunks of 1000 bytes make 128004.
    juce::MemoryBlock image(4, true);

    for (auto* chunk : bankChunks)
        image.append(chunk->getData(), chunk->getSize());

    if (image.getSize() > 0xFFFFFFFFu)
        return false;

    const auto total = (std::uint32_t)image.getSize();
    auto* p = static_cast<std::uint8_t*>(image.getData());
    p[0] = (std::uint8_t)total;
    p[1] = (std::uint8_t)(total >> 8);
    p[2] = (std::uint8_t)(total >> 16);
    p[3] = (std::uint8_t)(total >> 24);

    if (KFileAccess::replaceContent(target, image.getData(), image.getSize()))
        return true;

    juce::Logger::writeToLog("Error when saving: " + target.getFullPathName());
    return false;
}

// Reads into locals, so a failure leaves names, chunks and valid alone; a bank that was valid once
// stays valid with its last good contents.
bool BankLib::_reload()
{
    juce::MemoryBlock data;
    juce::StringArray readNames;
    juce::OwnedArray<juce::MemoryBlock> readChunks;

    if (!readBankFile(file, data) || !parse(data.getData(), data.getSize(), &readNames, &readChunks))
        return false;

    names.swapWith(readNames);
    chunks.swapWith(readChunks);
    valid = true;
    return true;
}

// Copies the blocks themselves, since two OwnedArrays sharing pointers would each delete them.
void BankLib::_copyChunks(juce::OwnedArray<juce::MemoryBlock>& to) const
{
    to.clear();

    for (auto* chunk : chunks)
        to.add(new juce::MemoryBlock(*chunk));
}

bool BankLib::_saveFile(const juce::StringArray& newNames, juce::OwnedArray<juce::MemoryBlock>& newChunks)
{
    if (!valid || !writeFile(file, newChunks))
        return false;

    names = newNames;
    chunks.swapWith(newChunks);
    return true;
}

bool BankLib::getData(int slot, juce::MemoryBlock& out) const
{
    if (!valid || !isSlot(slot))
        return false;

    out.append(chunks[slot]->getData(), chunks[slot]->getSize());
    return true;
}

bool BankLib::save(int slot, juce::MemoryBlock& chunk)
{
    if (!valid || !isSlot(slot))
        return false;

    PatchRecord record;
    std::size_t length = 0;

    // The chunk is checked before the file is reread, so bad data is refused without touching the
    // bank; length then limits how many of its bytes are stored.
    if (!PatchChunk::decode(chunk.getData(), chunk.getSize(), record, &length))
    {
        KExceptionInvalidPatchData().showErrorDialog();
        return false;
    }

    if (!_reload())
        return false;

    auto newNames = names;
    juce::OwnedArray<juce::MemoryBlock> newChunks;
    _copyChunks(newChunks);
    newNames.set(slot, record.name);
    newChunks.set(slot, new juce::MemoryBlock(chunk.getData(), length));
    return _saveFile(newNames, newChunks);
}

bool BankLib::rename(int slot, const juce::String& name)
{
    if (!valid || !isSlot(slot) || name.length() > PatchRecord::nameLength || !_reload())
        return false;

    auto newNames = names;
    juce::OwnedArray<juce::MemoryBlock> newChunks;
    _copyChunks(newChunks);
    PatchChunk::updatePatchName(static_cast<char*>(newChunks[slot]->getData()), name);
    // The name is read back from the edited chunk so that the list shows what was stored.
    newNames.set(slot,
                 PatchChunk::readName(static_cast<const char*>(newChunks[slot]->getData()) + PatchChunk::nameOffset));
    return _saveFile(newNames, newChunks);
}

bool BankLib::move(int from, int to)
{
    if (!valid || !isSlot(from) || !isSlot(to) || !_reload())
        return false;

    auto newNames = names;
    juce::OwnedArray<juce::MemoryBlock> newChunks;
    _copyChunks(newChunks);
    // Both lists must shift alike: a move from 2 to 5 puts the old slots 3, 4 and 5 at 2, 3 and 4.
    newNames.move(from, to);
    newChunks.move(from, to);
    return _saveFile(newNames, newChunks);
}
