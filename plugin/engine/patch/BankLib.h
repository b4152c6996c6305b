#pragma once

#include <juce_core/juce_core.h>

// One bank file ".kpb": a 32-bit length word (the file's size) and exactly 128
// patch chunks back to back. The whole bank is held in memory; every change
// rereads the file first (another instance or dialog may have changed it
// since) and then replaces it in one step, so a failed or interrupted write
// never destroys the 128 patches on disk. Message thread only.
class BankLib
{
public:
    static constexpr int numSlots = 128;
    // Far above the largest bank the system writes (128 chunks of 100 amp
    // models each come to about 30 MB), so a stray file cannot make a scan
    // take gigabytes.
    static constexpr std::size_t maxFileSize = (std::size_t)256 << 20;

    explicit BankLib(juce::File& file);
    virtual ~BankLib() = default;

    bool isValid() const { return valid; }
    const juce::StringArray& getNames() const { return names; }
    const juce::File& getFile() const { return file; }

    // Appends the slot's chunk; false for an invalid bank or a slot outside
    // 0 to 127.
    bool getData(int slot, juce::MemoryBlock& out) const;

    // Each of these rereads the file, makes the change and rewrites it. False
    // when refused, when the file can no longer be read as a valid bank, or
    // when the write failed; then memory and file keep what the file held.
    bool save(int slot, juce::MemoryBlock& chunk);
    bool rename(int slot, const juce::String& name);
    bool move(int from, int to);

    // Checks a bank image and, when it is valid and the arrays are given,
    // fills them with the slot names and chunks. Only the chunk headers are
    // checked (length, magic, CRC), as a scan does; the 128th chunk must end
    // the image, since bytes after it would be lost at the next save.
    static bool parse(const void* data, std::size_t size, juce::StringArray* namesOut,
                      juce::OwnedArray<juce::MemoryBlock>* chunksOut);

    // Writes a bank file of these 128 chunks, replacing the file in one step.
    static bool writeFile(const juce::File& file, const juce::OwnedArray<juce::MemoryBlock>& chunks);

    // Reads a regular file of at most maxFileSize bytes whose length word
    // matches its size; false otherwise.
    static bool readBankFile(const juce::File& file, juce::MemoryBlock& data);

private:
    bool _reload();
    bool _saveFile(const juce::StringArray& newNames, juce::OwnedArray<juce::MemoryBlock>& newChunks);
    void _copyChunks(juce::OwnedArray<juce::MemoryBlock>& to) const;

    bool valid = false;
    juce::StringArray names;
    juce::OwnedArray<juce::MemoryBlock> chunks;
    juce::File file;

    JUCE_DECLARE_NON_COPYABLE(BankLib)
};
