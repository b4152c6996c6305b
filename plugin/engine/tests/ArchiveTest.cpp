/*
 * Packs a small module folder into an archive and checks that the reader gives back the same
 * bytes, or reports nothing found. The fixture keeps two views of the result: files holds the
 * expected content by inner path, and bytes holds the raw archive. Round-trip tests read through a
 * path that continues below the archive file. Damage tests copy bytes, change a field or cut the
 * end, and read the copy from a memory stream or from a second archive on disk. Field positions
 * come from offsets stored in the archive, so the damage tests rely on EfxType.xml being the
 * root's first entry.
 */
#include "ArchiveReader.h"
#include "EngineTestSupport.h"
#include "KrcWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace
{
const char* const efxText = "<?xml version=\"1.0\"?><EfxType><Total><Width>120</Width></Total></EfxType>";

// The image starts out clear with one red pixel at (1, 1), so a decoded copy can be told from a
// blank one. A 1 by 1 image has no such pixel; JUCE ignores the write and the image stays clear.
juce::MemoryBlock pngBytes(int width, int height)
{
    juce::Image image(juce::Image::ARGB, width, height, true);
    image.setPixelAt(1, 1, juce::Colours::red);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// Puts the number together from its lowest byte upwards: the bytes 10 02 00 00 in hex give 0x210,
// which is 528. There is no range check, so at + 3 must lie inside the vector.
juce::uint32 get32(const std::vector<std::uint8_t>& b, size_t at)
{
    return (juce::uint32)b[at] | ((juce::uint32)b[at + 1] << 8) | ((juce::uint32)b[at + 2] << 16) |
           ((juce::uint32)b[at + 3] << 24);
}

// Overwrites four bytes in place in the order get32 reads them. The size does not change, so
// offsets taken from the undamaged archive still hold in the damaged copy.
void put32(std::vector<std::uint8_t>& b, size_t at, juce::uint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[at + (size_t)i] = (std::uint8_t)(v >> (8 * i));
}

// A module's resource folder packed by the writer, the archive's bytes, and
// the files it holds by their path inside it.
class ArchiveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The folder is chosen here but made by the first addFile, because creating a file also
        // creates its parents. A leftover folder of the same name leads to a new numbered one.
        folder = EngineTest::root().getChildFile("work").getNonexistentSibling();
        source = folder.getChildFile("Room");
        addFile("EfxType.xml", juce::MemoryBlock(efxText, strlen(efxText)));
        addFile("resource/Knob.PNG", pngBytes(5, 3));
        // Packed like the others, but the reader is expected to report a zero-length entry as not
        // found.
        addFile("resource/empty.bin", {});
        addFile("resource/sub/deep.txt", juce::MemoryBlock("deep text", 9));

        archive = folder.getChildFile("Room.krc");
        std::string error;
        // A fatal failure in SetUp keeps the test body from running, so no test goes on to index
        // into an empty bytes.
        ASSERT_TRUE(
            krc::packFolder(source.getFullPathName().toStdString(), archive.getFullPathName().toStdString(), error))
            << error;
        juce::MemoryBlock data;
        ASSERT_TRUE(archive.loadFileAsData(data));
        bytes.assign((const std::uint8_t*)data.getData(), (const std::uint8_t*)data.getData() + data.getSize());
    }

    void TearDown() override { folder.deleteRecursively(); }

    void addFile(const juce::String& inner, const juce::MemoryBlock& content)
    {
        auto file = source.getChildFile(inner);
        ASSERT_TRUE(file.create().wasOk());
        ASSERT_TRUE(file.replaceWithData(content.getData(), content.getSize()));
        // emplace keeps the old value when the key exists, so the entry has to be erased first for
        // a second addFile of the same path to take effect.
        files.erase(inner);
        files.emplace(inner, content); // JUCE's copy assignment of an empty block is undefined
    }

    // Spells an entry as if the archive were a folder, for example .../Room.krc/resource/Knob.PNG.
    // The reader has to find out where the real file ends and the inner path begins.
    juce::String inside(const juce::String& inner) const { return archive.getFullPathName() + "/" + inner; }

    // Splits an inner path into the list readEntry takes: resource/sub/deep.txt becomes three
    // steps. The empty last argument means quote characters get no special treatment.
    static juce::StringArray steps(const juce::String& inner) { return juce::StringArray::fromTokens(inner, "/", ""); }

    // Uses EXPECT because the ASSERT macros return without a value and so do not compile in a
    // function that returns one. The file lands in folder, where TearDown removes it.
    juce::File writeArchive(const std::vector<std::uint8_t>& content, const char* name)
    {
        auto file = folder.getChildFile(name);
        EXPECT_TRUE(file.replaceWithData(content.data(), content.size()));
        return file;
    }

    juce::File folder, source, archive;
    // Keys keep the stored letter case and compare exactly, so a test that asks in another case
    // must look up the stored spelling here.
    std::map<juce::String, juce::MemoryBlock> files;
    std::vector<std::uint8_t> bytes;
};

TEST_F(ArchiveTest, WrittenArchiveReadsBackWithoutRegardToCase)
{
    const struct
    {
        const char* asked;
        const char* stored;
    } cases[] = {
        {"EfxType.xml", "EfxType.xml"},
        {"efxtype.XML", "EfxType.xml"},
        {"resource/Knob.PNG", "resource/Knob.PNG"},
        {"RESOURCE/knob.png", "resource/Knob.PNG"},
        {"resource/sub/DEEP.txt", "resource/sub/deep.txt"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.asked);
        juce::MemoryBlock data;
        int size = -1;
        ASSERT_TRUE(ArchiveReader::getBinary(inside(c.asked), data, size));
        EXPECT_EQ(size, (int)files.at(c.stored).getSize());
        EXPECT_EQ(data, files.at(c.stored));
    }
}

TEST_F(ArchiveTest, MissingOrEmptyEntriesAreNotFound)
{
    // The names fail for different reasons: no such entry, an entry without data, a name lacking
    // its extension, two paths that go on below a file, and a path that leaves out its top folder.
    for (const char* asked : {"Nothing.xml", "resource/empty.bin", "resource/knob", "resource/sub/deep.txt/more",
                              "EfxType.xml/x", "sub/deep.txt"})
    {
        SCOPED_TRACE(asked);
        juce::MemoryBlock data;
        // Starts at -1 so that the later check for 0 proves the reader sets the size on failure
        // too.
        int size = -1;
        EXPECT_FALSE(ArchiveReader::getBinary(inside(asked), data, size));
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ArchiveTest, RealFileAtThePathIsReadInsteadOfTheArchive)
{
    // A real folder whose name ends like an archive's. The ending alone must not send the lookup
    // into archive parsing when an ordinary file exists at the full path.
    const auto type = folder.getChildFile("Loose.krc");
    ASSERT_TRUE(type.getChildFile("EfxType.xml").create().wasOk());
    ASSERT_TRUE(type.getChildFile("EfxType.xml").replaceWithText("<Loose/>"));

    EXPECT_EQ(ArchiveReader::createString(type.getFullPathName() + "/EfxType.xml"), "<Loose/>");
    EXPECT_EQ(ArchiveReader::createString(inside("EfxType.xml")), efxText);
}

TEST_F(ArchiveTest, PathWithNoArchiveAboveIsNotFound)
{
    juce::MemoryBlock data;
    int size = -1;
    EXPECT_FALSE(ArchiveReader::getBinary(folder.getFullPathName() + "/none/Room.krc/EfxType.xml", data, size));
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(ArchiveReader::getBinary("", data, size));
}

TEST_F(ArchiveTest, ImagesAndTextDecodeFromTheArchive)
{
    // The caller owns the returned image, hence the unique_ptr. The request is in lower case, so
    // decoding is checked together with the case-blind lookup.
    std::unique_ptr<juce::Image> image(ArchiveReader::createImage(inside("resource/knob.png")));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->getWidth(), 5);
    EXPECT_EQ(image->getHeight(), 3);
    EXPECT_EQ(image->getPixelAt(1, 1), juce::Colours::red);

    // Data that is no image and an entry that does not exist both give null, so a caller cannot
    // tell the two apart.
    EXPECT_EQ(ArchiveReader::createImage(inside("EfxType.xml")), nullptr);
    EXPECT_EQ(ArchiveReader::createImage(inside("resource/none.png")), nullptr);
    EXPECT_EQ(ArchiveReader::createString(inside("resource/none.xml")), "");
}

TEST_F(ArchiveTest, MagicMustBeTheWhole44CharactersThenZero)
{
    auto shortMagic = bytes;
    const char trimmed[] = "OVIX KPM       ARCHIVE DATA VER1000";
    // Clears the first 48 bytes before copying the 35 characters in, so zeros follow the shorter
    // text and nothing of the real magic is left behind it.
    std::fill(shortMagic.begin(), shortMagic.begin() + 48, 0);
    std::copy(trimmed, trimmed + strlen(trimmed), shortMagic.begin());

    auto unterminated = bytes;
    // Leaves the 44 characters as they are and replaces just the zero behind them, which shows
    // that the terminator is compared as well.
    unterminated[44] = ' ';

    for (const auto* content : {&shortMagic, &unterminated})
    {
        // The false makes the stream read the vector's memory without copying it, so the vector
        // must outlive the stream.
        juce::MemoryInputStream in(content->data(), content->size(), false);
        juce::MemoryBlock data;
        int size = -1;
        EXPECT_FALSE(ArchiveReader::readEntry(in, {"EfxType.xml"}, data, size));
        EXPECT_EQ(size, 0);
    }
}

TEST_F(ArchiveTest, TruncatedArchiveGivesTheRightBytesOrNothing)
{
    // Tries each shorter length, from an empty stream to one missing a single byte, for each
    // packed file. An entry that lies wholly before the cut may still be found, but then its bytes
    // must match in full.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
    {
        for (const auto& [inner, content] : files)
        {
            juce::MemoryInputStream in(bytes.data(), cut, false);
            juce::MemoryBlock data;
            int size = -1;

            if (ArchiveReader::readEntry(in, steps(inner), data, size))
                ASSERT_EQ(data, content) << inner << " cut at " << cut;
            else
                ASSERT_EQ(size, 0) << inner << " cut at " << cut;
        }
    }

    // The last bytes of the file are the data of the last entry.
    juce::MemoryBlock data;
    int size = -1;
    // The loop above would also accept a reader that always refuses. This pins one cut that must
    // fail: the last entry is one byte short and may not come back shortened or padded.
    juce::MemoryInputStream in(bytes.data(), bytes.size() - 1, false);
    EXPECT_FALSE(ArchiveReader::readEntry(in, steps("resource/sub/deep.txt"), data, size));
}

TEST_F(ArchiveTest, HostileHeadersReadAsNotFound)
{
    // Offset 52 holds the root's position from the start of the archive. The root keeps its entry
    // count at 512 and the distance to its first entry at 516. An entry has its name at 4, the
    // distance to its content at 516, its length at 520 and the distance to the next entry at 524,
    // with distances counted from the node that holds them.
    const size_t root = get32(bytes, 52);
    const size_t first = root + get32(bytes, root + 516); // the root's first entry: EfxType.xml
    const auto end = (juce::uint32)bytes.size();

    // Each row overwrites four bytes at an absolute position and names the entry that must then be
    // missing. Rows that damage the link to the next entry ask for the knob, since EfxType.xml
    // lies before that link. In the wrapping row, first + 0xFFFFFFF0 taken in 32 bits would be
    // first - 16, a position inside the file, so a check after such a sum would pass.
    const struct
    {
        const char* what;
        size_t at;
        juce::uint32 value;
        const char* asked;
    } cases[] = {
        {"root offset past the end", 52, end + 100, "EfxType.xml"},
        {"root offset at the top of the range", 52, 0xFFFFFFFFu, "EfxType.xml"},
        {"root offset leaving no room for the node", 52, end - 8, "EfxType.xml"},
        {"first entry past the end", root + 516, end, "EfxType.xml"},
        {"entry count huge, next entry in place", first + 524, 0, "resource/knob.png"},
        {"content offset past the end", first + 516, 0x7FFFFFFFu, "EfxType.xml"},
        {"content offset wraps", first + 516, 0xFFFFFFF0u, "EfxType.xml"},
        {"length 2^31", first + 520, 0x80000000u, "EfxType.xml"},
        {"length 2^32 - 1", first + 520, 0xFFFFFFFFu, "EfxType.xml"},
        {"length one past the end", first + 520, end - (juce::uint32)(first + get32(bytes, first + 516)) + 1,
         "EfxType.xml"},
        {"next entry past the end", first + 524, 0x7FFFFFF0u, "resource/knob.png"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto hostile = bytes;
        put32(hostile, c.at, c.value);
        // Applies to both rows that change the next distance. With the largest possible count the
        // walk cannot end by running out of entries: a distance of 0 would visit the same entry
        // over four billion times unless the reader rejects it.
        if (c.at == first + 524)
            put32(hostile, root + 512, 0xFFFFFFFFu);

        const auto file = writeArchive(hostile, "Hostile.krc");
        juce::MemoryBlock data;
        int size = -1;
        EXPECT_FALSE(ArchiveReader::getBinary(file.getFullPathName() + "/" + c.asked, data, size));
        EXPECT_EQ(size, 0);
        EXPECT_EQ(data.getSize(), 0u) << "nothing may be allocated for a damaged entry";
    }
}

TEST_F(ArchiveTest, UnterminatedOrInvalidNamesDoNotMatch)
{
    const size_t root = get32(bytes, 52);
    const size_t first = root + get32(bytes, root + 516);

    for (const std::uint8_t fill : {std::uint8_t('A'), std::uint8_t(0xFF)})
    {
        SCOPED_TRACE((int)fill);
        auto damaged = bytes;
        // Fills the whole 512-byte name field, leaving no terminator. It ends at 4 + 512 = 516,
        // just before the content distance, so the entry's links stay intact. 0xFF can never occur
        // in valid UTF-8, while the letter A tests the missing terminator alone.
        std::fill(damaged.begin() + (long)first + 4, damaged.begin() + (long)first + 4 + 512, fill);
        juce::MemoryInputStream in(damaged.data(), damaged.size(), false);
        juce::MemoryBlock data;
        int size = -1;

        EXPECT_FALSE(ArchiveReader::readEntry(in, {"EfxType.xml"}, data, size));
        // The next entry is still reached by its own distance.
        EXPECT_TRUE(ArchiveReader::readEntry(in, steps("resource/knob.png"), data, size));
    }
}

TEST_F(ArchiveTest, WriterRefusesNamesThatDifferOnlyInCase)
{
    // Needs a file system that tells letter case apart; elsewhere this would overwrite Knob.PNG
    // and leave no clash to refuse.
    addFile("resource/knob.png", pngBytes(1, 1));
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(krc::buildArchive(source.getFullPathName().toStdString(), out, error));
    // Checks the reason as well, so a refusal for some other cause does not pass.
    EXPECT_NE(error.find("letter case"), std::string::npos) << error;

    // The source here is a file, not a folder, and must be refused too.
    EXPECT_FALSE(krc::buildArchive(archive.getFullPathName().toStdString(), out, error));
}

TEST_F(ArchiveTest, CommandLinePackerWritesAReadableArchive)
{
    const auto packed = folder.getChildFile("Packed.krc");
    // Paths are quoted because the shell would otherwise split them at blanks.
    const auto command = juce::String(KPM_KRCPACK_PATH).quoted() + " " + source.getFullPathName().quoted() + " " +
                         packed.getFullPathName().quoted();
    ASSERT_EQ(std::system(command.toRawUTF8()), 0);
    EXPECT_EQ(ArchiveReader::createString(packed.getFullPathName() + "/EfxType.xml"), efxText);

    // Run without arguments, the packer must report failure through its exit status. Its error
    // output is dropped to keep the test log readable.
    EXPECT_NE(std::system((juce::String(KPM_KRCPACK_PATH).quoted() + " 2>/dev/null").toRawUTF8()), 0);
}
} // namespace
