#include "ArchiveReader.h"

#include <climits>
#include <cstring>

const char ArchiveReader::magic[] = "OVIX KPM       ARCHIVE DATA VER1000         ";
static_assert(sizeof(ArchiveReader::magic) == ArchiveReader::magicLength + 1, "magic is 44 characters");

namespace
{
// Every read is bounded by the archive's real length: offsets, counts and
// lengths in the file are never trusted.
class Bytes
{
public:
    explicit Bytes(juce::InputStream& s)
        : stream(s)
        , length(s.getTotalLength())
    {
    }

    bool holds(juce::int64 position, juce::int64 count) const
    {
        return position >= 0 && count >= 0 && count <= length && position <= length - count;
    }

    bool read(juce::int64 position, void* dest, int count)
    {
        return holds(position, count) && stream.setPosition(position) && stream.read(dest, count) == count;
    }

    // Little-endian, assembled byte by byte.
    bool u32(juce::int64 position, juce::uint32& value)
    {
        juce::uint8 b[4];

        if (!read(position, b, 4))
            return false;

        value =
            (juce::uint32)b[0] | ((juce::uint32)b[1] << 8) | ((juce::uint32)b[2] << 16) | ((juce::uint32)b[3] << 24);
        return true;
    }

private:
    juce::InputStream& stream;
    const juce::int64 length;
};

bool nameMatches(Bytes& bytes, juce::int64 namePosition, const juce::String& step)
{
    char name[ArchiveReader::nameSize];

    if (!bytes.read(namePosition, name, ArchiveReader::nameSize))
        return false;

    const auto nameLength = (int)strnlen(name, sizeof(name));

    // Text that is not UTF-8 cannot be the name of a path step.
    if (!juce::CharPointer_UTF8::isValidString(name, nameLength))
        return false;

    return juce::String::fromUTF8(name, nameLength).equalsIgnoreCase(step);
}

bool hasMagic(Bytes& bytes)
{
    char header[ArchiveReader::headerSize];

    return bytes.read(0, header, ArchiveReader::headerSize) &&
           std::memcmp(header, ArchiveReader::magic, ArchiveReader::magicLength) == 0 &&
           header[ArchiveReader::magicLength] == 0;
}

// Finds the entry of one step in the folder node; on success node is its
// content and length its size.
bool findInFolder(Bytes& bytes, juce::int64& node, juce::uint32& length, const juce::String& step)
{
    juce::uint32 count = 0, firstEntry = 0;

    if (!bytes.u32(node + ArchiveReader::nameSize, count) || !bytes.u32(node + ArchiveReader::nameSize + 4, firstEntry))
        return false;

    juce::int64 position = node + firstEntry;

    for (juce::uint32 i = 0; i < count; ++i)
    {
        if (!bytes.holds(position, ArchiveReader::entrySize))
            return false;

        if (nameMatches(bytes, position + 4, step))
        {
            juce::uint32 content = 0;

            if (!bytes.u32(position + 516, content) || !bytes.u32(position + 520, length))
                return false;

            node = position + content;
            return true;
        }

        juce::uint32 next = 0;

        // Entries never overlap, so a shorter step is damage; it also keeps
        // the walk moving forward through the file.
        if (!bytes.u32(position + 524, next) || next < (juce::uint32)ArchiveReader::entrySize)
            return false;

        position += next;
    }

    return false;
}
} // namespace

bool ArchiveReader::readEntry(juce::InputStream& archive, const juce::StringArray& steps, juce::MemoryBlock& data,
                              int& size)
{
    size = 0;
    Bytes bytes(archive);

    if (steps.isEmpty() || !hasMagic(bytes))
        return false;

    juce::uint32 root = 0;

    if (!bytes.u32(rootOffsetField, root))
        return false;

    juce::int64 node = root;
    juce::uint32 length = 0;

    for (const auto& step : steps)
        if (!findInFolder(bytes, node, length, step))
            return false;

    if (length == 0 || length > (juce::uint32)INT_MAX || !bytes.holds(node, length))
        return false;

    data.setSize(length);

    if (!bytes.read(node, data.getData(), (int)length))
        return false;

    size = (int)length;
    return true;
}

bool ArchiveReader::getBinary(const juce::String& path, juce::MemoryBlock& data, int& size)
{
    size = 0;
    const juce::File target(path);

    if (target.existsAsFile())
    {
        if (target.getSize() > INT_MAX || !target.loadFileAsData(data))
            return false;

        size = (int)data.getSize();
        return true;
    }

    // Walk up to the first existing file: that is the archive, and the names
    // passed on the way are the path inside it, innermost first.
    juce::StringArray steps;
    juce::File current(target);

    for (;;)
    {
        const auto parent = current.getParentDirectory();

        if (parent == current)
            return false;

        steps.add(current.getFileName());
        current = parent;

        if (current.existsAsFile())
            break;
    }

    juce::FileInputStream archive(current);

    if (!archive.openedOk())
        return false;

    juce::StringArray outerFirst;

    for (int i = steps.size(); --i >= 0;)
        outerFirst.add(steps[i]);

    return readEntry(archive, outerFirst, data, size);
}

juce::Image* ArchiveReader::createImage(const juce::String& path)
{
    juce::MemoryBlock data;
    int size = 0;

    if (!getBinary(path, data, size))
        return nullptr;

    auto image = juce::ImageFileFormat::loadFrom(data.getData(), (size_t)size);

    return image.isValid() ? new juce::Image(image) : nullptr;
}

juce::String ArchiveReader::createString(const juce::String& path)
{
    juce::MemoryBlock data;
    int size = 0;

    if (!getBinary(path, data, size))
        return {};

    return juce::String::createStringFromData(data.getData(), size);
}
