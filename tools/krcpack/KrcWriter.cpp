/*
 * Packs a folder tree into one archive that is built whole in memory and then written to disk. A
 * fixed header comes first, then for each folder a node, a row of equally sized entries and the
 * contents those entries point to. Writer::folder() and Writer::content() call each other to walk
 * the tree, reserving zeroed space first and filling in offsets once the contents are placed. A
 * failure at any depth leaves its text in the writer's error and travels up as false.
 */
#include "KrcWriter.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>

namespace krc
{
namespace
{
const char magic[] = "OVIX KPM       ARCHIVE DATA VER1000         ";
constexpr std::size_t magicLength = 44;
constexpr std::size_t headerSize = 56; // 48 of magic field, 4 free, 4 root offset
constexpr std::size_t nameSize = 512;
// 512 bytes of name, 4 of entry count and 4 of offset to the first entry.
constexpr std::size_t nodeSize = 520;
// 4 bytes of kind, 512 of name, then 4 each for content offset, content size and the step to the
// next entry.
constexpr std::size_t entrySize = 528;
constexpr std::uint32_t kindFile = 0, kindFolder = 1;
static_assert(sizeof(magic) == magicLength + 1, "magic is 44 characters");

namespace fs = std::filesystem;

class Writer
{
public:
    std::vector<std::uint8_t> bytes;
    std::string error;

    // Returns an index, not a pointer, because the vector may move whenever it grows.
    std::size_t reserve(std::size_t count)
    {
        const auto at = bytes.size();
        bytes.resize(at + count, 0);
        return at;
    }

    // Writes the low 32 bits, lowest byte first: 520 becomes 08 02 00 00. content() checks the
    // total size before it stores offsets and sizes, so nothing is cut off there.
    void put32(std::size_t at, std::uint64_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[at + (std::size_t)i] = (std::uint8_t)(value >> (8 * i));
    }

    // Writes no terminator; the zeros from reserve() end the name, so it must be shorter than the
    // field.
    void putName(std::size_t at, const std::string& name)
    {
        std::copy(name.begin(), name.end(), bytes.begin() + (long)at);
    }

    bool fail(const std::string& why)
    {
        error = why;
        return false;
    }

    bool folder(const fs::path& dir, std::size_t& nodeAt);
    bool content(const fs::directory_entry& item, std::size_t entryAt);
};

std::string lowerCase(std::string s)
{
    // Taking unsigned char matters: tolower() is undefined for negative values, which bytes above
    // 127 can be in a plain char.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return (char)std::tolower(c); });
    return s;
}

bool sortedEntries(const fs::path& dir, std::vector<fs::directory_entry>& items, std::string& error)
{
    std::error_code ec;

    for (const auto& item : fs::directory_iterator(dir, ec))
        items.push_back(item);

    if (ec)
    {
        error = "cannot list " + dir.string() + ": " + ec.message();
        return false;
    }

    // Directory iteration has no set order; sorting makes the same tree give the same archive.
    std::sort(items.begin(), items.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    return true;
}

bool Writer::folder(const fs::path& dir, std::size_t& nodeAt)
{
    std::vector<fs::directory_entry> items;

    if (!sortedEntries(dir, items, error))
        return false;

    // One set per folder, so equal names in different folders are fine, while "Kick.wav" beside
    // "kick.WAV" is refused.
    std::set<std::string> seen;

    for (const auto& item : items)
    {
        const auto name = item.path().filename().string();

        if (name.size() >= nameSize)
            return fail("name longer than 511 bytes: " + item.path().string());

        // The reader matches names without regard to case.
        if (!seen.insert(lowerCase(name)).second)
            return fail("two names differ only in letter case: " + item.path().string());
    }

    nodeAt = reserve(nodeSize);
    // The loop above checks the names of the items, not that of the root folder, so the name is
    // cut to fit here.
    putName(nodeAt, dir.filename().string().substr(0, nameSize - 1));
    put32(nodeAt + nameSize, items.size());
    put32(nodeAt + nameSize + 4, nodeSize);

    // All entries are reserved before any content is added, which keeps them side by side at a
    // fixed step.
    const auto firstEntry = reserve(entrySize * items.size());

    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const auto entryAt = firstEntry + i * entrySize;
        putName(entryAt + 4, items[i].path().filename().string());
        put32(entryAt + 524, entrySize);
    }

    for (std::size_t i = 0; i < items.size(); ++i)
        if (!content(items[i], firstEntry + i * entrySize))
            return false;

    return true;
}

bool Writer::content(const fs::directory_entry& item, std::size_t entryAt)
{
    std::size_t contentAt = bytes.size();
    std::error_code ec;

    if (item.is_directory(ec))
    {
        put32(entryAt, kindFolder);

        if (!folder(item.path(), contentAt))
            return false;
    }
    else if (item.is_regular_file(ec))
    {
        put32(entryAt, kindFile);
        std::ifstream in(item.path(), std::ios::binary);

        if (!in)
            return fail("cannot read " + item.path().string());

        bytes.insert(bytes.end(), std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());

        if (in.bad())
            return fail("cannot read " + item.path().string());
    }
    else
    {
        return fail("neither a file nor a folder: " + item.path().string());
    }

    if (bytes.size() > 0xFFFFFFFFull)
        return fail("archive larger than 4 GiB");

    put32(entryAt + 516, contentAt - entryAt);
    put32(entryAt + 520, bytes.size() - contentAt);
    return true;
}
} // namespace

bool buildArchive(const fs::path& folder, std::vector<std::uint8_t>& archive, std::string& error)
{
    std::error_code ec;

    if (!fs::is_directory(folder, ec))
    {
        error = "not a folder: " + folder.string();
        return false;
    }

    Writer writer;
    writer.reserve(headerSize);
    std::copy(magic, magic + magicLength, writer.bytes.begin());

    std::size_t rootAt = 0;

    if (!writer.folder(folder, rootAt))
    {
        error = writer.error;
        return false;
    }

    // Unlike the offsets in entries, this one counts from the start of the archive; it is 56, just
    // behind the header.
    writer.put32(52, rootAt);
    archive = std::move(writer.bytes);
    return true;
}

bool packFolder(const fs::path& folder, const fs::path& archiveFile, std::string& error)
{
    std::vector<std::uint8_t> archive;

    if (!buildArchive(folder, archive, error))
        return false;

    // Written beside the target and renamed, so a failed pack leaves no
    // half-written archive for the reader.
    auto temporary = archiveFile;
    // The temporary file lies in the same folder as the target, so the rename stays within one
    // file system.
    temporary += ".tmp";

    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(archive.data()), (std::streamsize)archive.size());
        // Closing before the test flushes what is buffered, so one check covers failures to open,
        // write and flush.
        out.close();

        if (!out)
        {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            error = "cannot write " + temporary.string();
            return false;
        }
    }

    std::error_code ec;
    fs::rename(temporary, archiveFile, ec);

    if (ec)
    {
        fs::remove(temporary, ec);
        error = "cannot write " + archiveFile.string();
        return false;
    }

    return true;
}
} // namespace krc
