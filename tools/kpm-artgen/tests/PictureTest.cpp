/*
 * Checks the embedded pictures from several sides: their encoded form, their sizes, how the pieces
 * fit together when placed, and the bytes compiled into the program. The tests walk the list from
 * embeddedPictures() or pick entries by path through findPicture, then render them and look at the
 * pixels. Expected positions and sizes are written out here as numbers, so moving or resizing
 * something in the editor means changing them too. Tests that render first create a JUCE
 * initialiser, which has to live until the images are finished with.
 */
#include "EmbeddedArt.h"
#include "KGifReader.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
// GIFs through the tests' own reader (JUCE's trips the sanitizer), the
// rest through JUCE's.
juce::Image decode(const void* data, size_t size)
{
    // The length is tested first so the comparison does not read past very short data. "GIF8" is
    // the common start of GIF87a and GIF89a.
    if (size >= 4 && memcmp(data, "GIF8", 4) == 0)
        return KGifReader::decode(data, size);
    // The false means the stream reads the caller's memory without copying it, so the data must
    // stay valid until decoding is done.
    juce::MemoryInputStream in(data, size, false);
    auto* format = juce::ImageFileFormat::findImageFormatForStream(in);
    if (format == nullptr)
        return {};
    // Detecting the format reads from the stream, so decoding is started from the first byte
    // again.
    in.setPosition(0);
    return format->decodeImage(in);
}

juce::Image decode(const juce::MemoryBlock& bytes) { return decode(bytes.getData(), bytes.getSize()); }

// Every embedded picture encodes in its suffix's format and decodes back at
// its size; names are unique without regard to case, as the archive reader
// and the file systems of the other platforms ignore it.
TEST(EmbeddedPictures, EncodeInTheirFormatAtTheirSize)
{
    juce::ScopedJuceInitialiser_GUI juce;
    std::set<juce::String> seen;
    for (const auto& p : artgen::embeddedPictures())
    {
        SCOPED_TRACE(p.relativePath().toStdString());
        // insert reports false for a path already present, so two paths that differ only in case
        // fail here.
        EXPECT_TRUE(seen.insert(p.relativePath().toLowerCase()).second);
        const auto bytes = artgen::encodePicture(p, p.render());
        // A suffix other than "png" or "gif" is expected to hold a JPEG.
        const char* magic = p.ext == "png" ? "\x89PNG" : p.ext == "gif" ? "GIF8" : "\xff\xd8\xff";
        ASSERT_GE(bytes.getSize(), 4u);
        // Three bytes are compared because the JPEG marker is that long. For the other two formats
        // this covers the first three of their four characters.
        EXPECT_EQ(0, memcmp(bytes.getData(), magic, 3));
        const auto image = decode(bytes);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(p.width, image.getWidth());
        EXPECT_EQ(p.height, image.getHeight());
    }
}
} // namespace

#include "CableGeometry.h"
#include "KpmEmbeddedArt.h"
#include "VuGeometry.h"

#include <optional>
#include <regex>

namespace
{
// The comparison is exact, including case. The result points at the list's own element and is null
// for an unknown path, so callers test it before reading a size or rendering.
const artgen::EmbeddedPicture* findPicture(const juce::String& path)
{
    for (const auto& p : artgen::embeddedPictures())
        if (p.relativePath() == path)
            return &p;
    return nullptr;
}

struct SizeRule
{
    const char* pattern; // regular expression over "<Group>/<name>.<ext>"
    // An exact size or a lower bound, depending on atLeast.
    int width, height;
    // When set, larger pictures pass too. With a size of 0 x 0 the rule accepts whatever size the
    // picture has and merely records that its name is known.
    bool atLeast;
};

// The sizes the editor places the pictures at; "free" pictures have none.
const SizeRule kSizes[] = {
    {"ResLayout/ap\\.jpg", 944, 672, false},
    {"ResLayout/ap_nocat\\.jpg", 624, 672, false},
    {"ResLayout/ap_min\\.jpg", 599, 47, false},
    {"ResTab/btno(ff|n)image\\.png", 45, 16, false},
    {"ResVU/vu_(bkgd|front)\\.png", 144, 153, false},
    {"ResVU/(bypass|mute)o(ff|n)\\.png", 74, 28, false},
    {"ResVU/(current|original)\\.png", 137, 28, false},
    {"ResPatch/patch_bkgd\\.png", 325, 402, false},
    {"ResPatch/patch_storeas_bkgd\\.png", 309, 400, false},
    {"ResPatch/dialog_bkgd\\.jpg", 288, 161, true},
    {"ResPatch/dialog_(ok|cancel)_o(ff|n)\\.png", 70, 30, false},
    {"ResPatch/(folder|bank_[a-z]+)_o(ff|n)\\.png", 57, 20, false},
    {"ResPatch/patch_[a-z]+_o(ff|n)\\.png", 72, 20, false},
    {"ResSignal/fold_[udlr]\\.png", 29, 26, false},
    {"ResSignal/btninputo(ff|n)\\.png", 25, 11, false},
    {"ResSignal/pickup[a-z]+\\.png", 77, 34, false},
    {"ResSignal/inputlvo(ff|n)\\.png", 66, 4, false},
    {"ResSignal/cpubase\\.png", 39, 33, false},
    {"ResSignal/cpuo(ff|n)\\.png", 27, 10, false},
    {"ResSignal/connecto(ff|n)\\.png", 84, 39, false},
    {"ResFloor/floor\\.jpg", 2333, 343, false},
    {"ResFloor/bar(in|out)put\\.png", 25, 212, false},
    {"ResFloor/triangle0[12][lr]\\.png", 27, 30, false},
    {"ResFloor/magnifier_(plus|minus)\\.png", 30, 34, false},
    {"ResFloor/trash_can0[12]\\.png", 36, 43, false},
    {"ResFloor/shield_v_[bg]\\.png", 224, 213, false},
    {"ResFloor/shield_h_(b|g|sh)\\.png", 213, 161, false},
    {"ResFloor/shield_(0to1|1to0)_(b|g|sh)\\.png", 213, 316, false},
    {"ResFloor/shield_(0to2|2to0)_(b|g|sh)\\.png", 213, 500, false},
    {"ResFloor/shield_(1to2|2to1)_(b|g|sh)\\.png", 213, 291, false},
    {"ResAmp/noamp\\.jpg", 554, 208, false},
    {"ResCabi/bkgd\\.jpg", 912, 383, false},
    {"ResCabi/mag(plus|minus)\\.png", 30, 34, false},
    {"KSplash/splash\\.jpg", 424, 258, true},
    {"ResCatalog/(ca[a-z]+|lasterwh|ring)\\.png", 333, 424, false},
    {"KpmJuce_Page(Down|Up)/cata(Left|Right)\\.png", 27, 31, true},
    {"ResTuner/tunertuner_kno\\.png", 334, 406, false},
    {"KpmJuce_Tuner(Down|Up|B|BB)/[a-zA-Z]+\\.png", 38, 40, false},
    {"ResAssigner/assign_q7v_no_png\\.png", 334, 406, false},
    {"ResAssigner/buttonmachinechange\\.png", 12, 17, false},
    {"ResAssigner/(connect|midi)0[12]\\.png", 60, 27, false},
    {"ResAssigner/pedalcal0[12]\\.png", 131, 28, false},
    {"ResAssigner/(pedal_q7v_no|pedalk3_no)\\.png", 132, 84, false},
    {"ResAssigner/pedalswitch0[12]\\.png", 38, 52, false},
    {"ResAssigner/maru01o(n|ff)\\.png", 22, 22, false},
    {"ResAssigner/maru02o(n|ff)\\.png", 11, 11, false},
    {"ResAssigner/pedal(0[1-9]|1[0-7])\\.png", 33, 54, false},
    {"ResAssigner/meta(0[1-9]|1[0-7])\\.png", 8, 55, false},
    {"ResAssigner/patchselect_no\\.png", 309, 241, false},
    {"ResAssigner/ok0[12]\\.png", 80, 30, false},
    {"ResAssigner/calibration_b\\.png", 309, 400, false},
    {"ResAssigner/calibration(ok|exit)_o(n|ff)\\.png", 62, 30, false},
    {"ResAssigner/(assign_icon|trashcan|bars|triangle0[12])\\.png", 0, 0, true},
    {"ResAssigner/calibration(step0[123][a-z]*|_[a-z_]+)\\.png", 0, 0, true},
    {"ResTab/ledo(ff|n)image\\.png", 0, 0, true},
    {"ResTuner/(led|left|right|seg)_[a-z0-9_]+\\.png", 0, 0, true},
    {"(orenojack|orenokobushi|orenote|orenotsumami|nodrag)\\.gif", 0, 0, true},
};

// The pattern must match the whole path, and the first matching row wins, so a broader pattern
// belongs below a narrower one. "ResVU/muteoff.png" matches the (bypass|mute) row and must be 74 x
// 28.
std::optional<SizeRule> ruleFor(const juce::String& path)
{
    for (const auto& r : kSizes)
        if (std::regex_match(path.toStdString(), std::regex(r.pattern)))
            return r;
    return std::nullopt;
}

TEST(EmbeddedPictures, HaveTheSizesTheEditorPlacesThemAt)
{
    for (const auto& p : artgen::embeddedPictures())
    {
        SCOPED_TRACE(p.relativePath().toStdString());
        const auto rule = ruleFor(p.relativePath());
        // A picture without a row in kSizes fails, so adding a picture means adding a rule for it.
        ASSERT_TRUE(rule.has_value()) << "a picture no part of the editor names";
        // The splash picture may be larger than 424 x 258 but not smaller on either side, whereas
        // "ResLayout/ap.jpg" has to be exactly 944 x 672.
        if (rule->atLeast)
            EXPECT_TRUE(p.width >= rule->width && p.height >= rule->height);
        else
            EXPECT_TRUE(p.width == rule->width && p.height == rule->height);
    }
    // Every picture the editor names exists.
    const char* named[] = {"ResTab/ledoffimage.png",
                           "ResTab/ledonimage.png",
                           "orenojack.gif",
                           "orenokobushi.gif",
                           "orenote.gif",
                           "orenotsumami.gif",
                           "nodrag.gif",
                           "ResCatalog/cawhite.png",
                           "ResCatalog/lasterwh.png",
                           "ResCatalog/ring.png",
                           "ResTuner/led_alloff.png",
                           "ResTuner/led_gon.png",
                           "ResTuner/led_ron.png",
                           "ResTuner/seg_off.png",
                           "ResTuner/seg_a_.png",
                           "ResTuner/seg_g_.png",
                           "ResTuner/seg_07.png",
                           "KpmJuce_TunerBB/bbOn.png",
                           "ResFloor/shield_2to1_sh.png",
                           "ResPatch/patch_storeas_on.png"};
    // The loop above sees just the pictures that exist and cannot notice a missing one, hence this
    // list of names.
    for (const char* n : named)
        EXPECT_NE(nullptr, findPicture(n)) << n;
    // Both forms of a stem are required: "gui" stands for cagui.png and caguih.png.
    for (const char* stem : {"gui", "bas", "cab", "mic", "cmp", "dis", "mod", "dly", "too"})
    {
        EXPECT_NE(nullptr, findPicture(juce::String("ResCatalog/ca") + stem + ".png")) << stem;
        EXPECT_NE(nullptr, findPicture(juce::String("ResCatalog/ca") + stem + "h.png")) << stem;
    }
}

TEST(EmbeddedPictures, TunerPiecesFitThePlacesThePanelDrawsThemAt)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // Left edges of the 21 LEDs in panel coordinates. The smallest step between neighbours is 10,
    // for example from 54 to 64, which is where the width limit below comes from.
    const int ledX[21] = {54,  64,  75,  86,  97,  108, 118, 129, 139, 149, 160,
                          172, 183, 194, 204, 215, 226, 236, 247, 257, 268};
    // Top edges of the same LEDs. Rows grow downwards, so the values falling from 69 to 60 and
    // rising again describe an arc with its highest part in the middle.
    const int ledY[21] = {69, 67, 65, 63, 62, 61, 60, 60, 60, 60, 60, 60, 60, 60, 60, 61, 62, 63, 65, 67, 69};
    const auto* arc = findPicture("ResTuner/led_alloff.png");
    const auto* led = findPicture("ResTuner/led_gon.png");
    const auto* seg = findPicture("ResTuner/seg_off.png");
    const auto* lamp = findPicture("ResTuner/right_on.png");
    // Stops before the sizes are read through these pointers if a picture is missing.
    ASSERT_TRUE(arc && led && seg && lamp);
    // The arc's picture is placed at (53, 57). The last LED starts at 268, so with LEDs 10 wide
    // the picture must reach column 278, which takes a width of at least 225.
    const juce::Rectangle<int> arcArea(53, 57, arc->width, arc->height);
    for (int i = 0; i < 21; ++i)
        EXPECT_TRUE(arcArea.contains(juce::Rectangle<int>(ledX[i], ledY[i], led->width, led->height))) << "LED " << i;
    // Neighbouring LEDs do not cover one another.
    EXPECT_LE(led->width, 10);
    // The field starts at column 153 and the left lamp at 225, so the field may be up to 72 wide.
    // Rectangles that merely share an edge do not intersect.
    const juce::Rectangle<int> field(153, 121, seg->width, seg->height);
    // Both lamps take their size from right_on.png. The right lamp lies to the left of the field
    // and has 57 columns, from 96 to 153, before it would touch it.
    const juce::Rectangle<int> lampRight(96, 124, lamp->width, lamp->height),
        lampLeft(225, 124, lamp->width, lamp->height);
    const juce::Rectangle<int> panel(334, 406);
    for (const auto& r : {field, lampRight, lampLeft})
    {
        EXPECT_TRUE(panel.contains(r));
        // The arc starts at row 57 and the field at 121, so an arc picture higher than 64 would
        // run into the field.
        EXPECT_FALSE(r.intersects(arcArea));
    }
    EXPECT_FALSE(field.intersects(lampRight) || field.intersects(lampLeft));
    // The buttons at (109, 255) .. (199, 326), 38 x 40, and the texts the
    // panel writes stay clear of the display.
    for (const auto& r : {field, lampRight, lampLeft})
        EXPECT_LT(r.getBottom(), 255);
}

// The centre row of what is drawn in one column, weighted by coverage.
double centreRow(const juce::Image& image, int x)
{
    // Weighting by alpha lets soft edges count in part: rows 10, 11 and 12 with alpha 0.5, 1 and 1
    // give 28 / 2.5 = 11.2.
    double sum = 0.0, weight = 0.0;
    for (int y = 0; y < image.getHeight(); ++y)
    {
        const double a = image.getPixelAt(x, y).getFloatAlpha();
        sum += a * y;
        weight += a;
    }
    // An empty column gives -1, a value no drawn column can have, and avoids dividing by zero.
    return weight > 0.0 ? sum / weight : -1.0;
}

TEST(EmbeddedPictures, CablePiecesMeetAtOneCentreRow)
{
    juce::ScopedJuceInitialiser_GUI juce;
    for (const auto& shape : artgen::cableShapes())
        for (const char* style : {"_b", "_g"})
        {
            // The shape named "0to1" is looked up as "ResFloor/shield_0to1_b.png" and again with
            // "_g", since both styles must meet the neighbouring pieces at the same rows.
            const auto path = juce::String("ResFloor/shield_") + shape.name + style + ".png";
            SCOPED_TRACE(path.toStdString());
            const auto* p = findPicture(path);
            ASSERT_NE(nullptr, p);
            const auto image = p->render();
            // Pixel row r is centred at r + 0.5.
            EXPECT_NEAR(shape.startRow, centreRow(image, 0) - 0.5, 1.0);
            // The last column is where the next piece is attached. One row of tolerance leaves
            // room for soft edges and rounding.
            EXPECT_NEAR(shape.endRow, centreRow(image, image.getWidth() - 1) - 0.5, 1.0);
        }
    // The straight run's centre, where the floor's y offsets put the jacks'
    // centres: a 78-high jack whose top is on the jack line 233, drawn at
    // offset -56, has its centre at 233 + 39 = 177 + 95.
    EXPECT_EQ(95, artgen::kCableCentre);
    // With the floor's offsets, each piece's ends meet the straight runs of
    // the levels it joins: level rows 62, 272, 456 and 667 of the floor image.
    struct Join
    {
        const char* name;
        // The offset is added to the jack line to get the picture's top; the rows are where its
        // left and right ends must land on the floor image.
        int offset, fromRow, toRow;
    };
    // For "0to1" the top is at 233 - 242 = -9, so a start row of 71 lands on 62 and an end row of
    // 281 on 272. For "2to0" the top is at -16, and rows 472 and 78 land on 456 and 62.
    const Join joins[] = {{"0to1", -242, 62, 272}, {"0to2", -249, 62, 456}, {"1to0", -243, 272, 62},
                          {"1to2", -28, 272, 456}, {"2to0", -249, 456, 62}, {"2to1", -28, 456, 272}};
    for (const auto& j : joins)
        for (const auto& shape : artgen::cableShapes())
            if (juce::String(shape.name) == j.name)
            {
                // This checks the shape table, while the loop further up ties the drawn pixels to
                // that table. Together they place the visible cable on the floor.
                EXPECT_NEAR(j.fromRow, 233 + j.offset + shape.startRow, 1) << j.name;
                EXPECT_NEAR(j.toRow, 233 + j.offset + shape.endRow, 1) << j.name;
            }
}

TEST(EmbeddedPictures, VuGlassIsClearWhereTheNeedleSweeps)
{
    juce::ScopedJuceInitialiser_GUI juce;
    const auto* front = findPicture("ResVU/vu_front.png");
    ASSERT_NE(nullptr, front);
    const auto image = front->render();
    int blocked = 0, swept = 0;
    // Each pixel is tested at its centre, hence the added half. Within the sweep even a faintly
    // tinted pixel counts as blocked, because alpha must be exactly 0.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (artgen::vu::inSweep((float)x + 0.5f, (float)y + 0.5f))
            {
                ++swept;
                blocked += image.getPixelAt(x, y).getAlpha() != 0 ? 1 : 0;
            }
    // Guards against a sweep area that is empty or lies outside the picture, in which case no
    // pixel could be blocked and the next check would pass.
    EXPECT_GT(swept, 1000);
    EXPECT_EQ(0, blocked);
    // The scale's marks sit at the needle's angles.
    EXPECT_FLOAT_EQ(129.0f, artgen::vu::angleOfDb(-20.0f));
    // The angle falls as the level rises, and not evenly: the 20 dB up to 0 take 129 - 76 = 53,
    // the 4 dB above take 76 - 51 = 25.
    EXPECT_FLOAT_EQ(76.0f, artgen::vu::angleOfDb(0.0f));
    EXPECT_FLOAT_EQ(51.0f, artgen::vu::angleOfDb(4.0f));
}

TEST(EmbeddedPictures, OnAndOffStatesDiffer)
{
    juce::ScopedJuceInitialiser_GUI juce;
    // (first, second) name pairs by the naming schemes of the groups.
    std::vector<std::pair<juce::String, juce::String>> pairs;
    for (const auto& p : artgen::embeddedPictures())
    {
        const auto path = p.relativePath();
        // Each row rewrites one naming scheme into its counterpart. A path can fit two rows: one
        // ending in "_off.png" contains both "_off." and "off.", gives the same partner twice, and
        // so enters the list twice.
        for (const auto& [from, to] : std::vector<std::pair<const char*, const char*>>{{"_off.", "_on."},
                                                                                       {"off.", "on."},
                                                                                       {"offimage.", "onimage."},
                                                                                       {"_b.", "_g."},
                                                                                       {"01l.", "02l."},
                                                                                       {"01r.", "02r."},
                                                                                       {"can01.", "can02."},
                                                                                       {"sita.", "sitaOn."},
                                                                                       {"/ue.", "/ueOn."},
                                                                                       {"/b.", "/bOn."},
                                                                                       {"/bb.", "/bbOn."},
                                                                                       {"current.", "original."}})
            if (path.contains(from))
            {
                const auto other = path.replace(from, to);
                // Names that fit a scheme by chance have no counterpart and are dropped here. The
                // second condition keeps a picture from being compared with itself.
                if (findPicture(other) != nullptr && other != path)
                    pairs.emplace_back(path, other);
            }
    }
    // If the names changed so that the schemes no longer matched, the loop below would have
    // nothing to compare; this minimum catches that. It counts entries, including repeated ones.
    EXPECT_GE(pairs.size(), 30u);
    for (const auto& [a, b] : pairs)
    {
        SCOPED_TRACE((a + " / " + b).toStdString());
        // Both lookups succeed, because a pair is stored only after its two names were found.
        const auto ia = findPicture(a)->render(), ib = findPicture(b)->render();
        // The bounds must agree first, since the second image is read at the first one's
        // coordinates.
        ASSERT_EQ(ia.getBounds(), ib.getBounds());
        int differing = 0;
        for (int y = 0; y < ia.getHeight(); ++y)
            for (int x = 0; x < ia.getWidth(); ++x)
                differing += ia.getPixelAt(x, y).getARGB() != ib.getPixelAt(x, y).getARGB() ? 1 : 0;
        // Enough to see at a glance: a tenth of the picture, or 40 pixels.
        EXPECT_GE(differing, juce::jmin(40, ia.getWidth() * ia.getHeight() / 10));
    }
}

TEST(EmbeddedPictures, AreCompiledInUnderTheirSymbols)
{
    juce::ScopedJuceInitialiser_GUI juce;
    struct Case
    {
        const char* path;
        const char* data;
        int size;
    };
    // The group becomes a namespace and the dot an underscore, so "ResTuner/seg_a_.png" turns into
    // ResTuner::seg_a__png with two underscores. A picture without a group, such as orenojack.gif,
    // has its symbol in the global namespace. The rows cover the three formats.
    const Case cases[] = {{"ResLayout/ap.jpg", ResLayout::ap_jpg, ResLayout::ap_jpgSize},
                          {"KSplash/splash.jpg", KSplash::splash_jpg, KSplash::splash_jpgSize},
                          {"orenojack.gif", orenojack_gif, orenojack_gifSize},
                          {"ResFloor/shield_h_b.png", ResFloor::shield_h_b_png, ResFloor::shield_h_b_pngSize},
                          {"KpmJuce_TunerUp/ueOn.png", KpmJuce_TunerUp::ueOn_png, KpmJuce_TunerUp::ueOn_pngSize},
                          {"ResTuner/seg_a_.png", ResTuner::seg_a__png, ResTuner::seg_a__pngSize}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path);
        const auto* p = findPicture(c.path);
        ASSERT_NE(nullptr, p);
        // Decodes the bytes linked into the program, not a fresh rendering, so this shows that the
        // symbol holds a complete picture of the listed size.
        const auto image = decode(c.data, (size_t)c.size);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(p->width, image.getWidth());
        EXPECT_EQ(p->height, image.getHeight());
        // Drawing is deterministic: a fresh encoding gives the same bytes.
        const auto bytes = artgen::encodePicture(*p, p->render());
        // A change to a drawing or to an encoder shows up here as a different size or different
        // bytes until the compiled-in data is generated again.
        EXPECT_EQ((size_t)c.size, bytes.getSize());
        EXPECT_EQ(0, memcmp(bytes.getData(), c.data, bytes.getSize()));
    }
}
} // namespace
