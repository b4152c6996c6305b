// The shared widgets: sepia, curves, module pictures, cursors, tooltip, the
// drawable button's exit report, the scroll bar's wheel and the look.
#include "AppInfo.h"
#include "EditorTestSupport.h"
#include "FlyWeight.h"
#include "ImgProcess.h"
#include "KCursors.h"
#include "KDrawableButton.h"
#include "KPMLookAndFeel.h"
#include "KPMToolTip.h"
#include "KPMUtilities.h"
#include "KrcWriter.h"
#include "ScrollBarEx.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <thread>

namespace
{
// Tests the shared widgets and helpers one by one, without a plugin engine. The sepia and curve
// tests run tables of inputs and expected results through the functions, while the picture tests
// pack small archives and read them back through the cache. Several of the objects are shared
// instances, so the tests that create them also delete them, to keep later tests from inheriting
// their state. Steps that need a real window or pointer run only when a display is present.
struct SepiaCase
{
    juce::uint8 in, r, g, b;
};
// Grey 100 almost doubles in red, so white would go far beyond 255 and is held there; blue comes
// out at about half the input.
const SepiaCase sepiaCases[] = {{255, 255, 255, 124}, {100, 198, 101, 48}, {0, 0, 0, 0}};

TEST(Sepia, MapsGreysOnBothPixelLayouts)
{
    for (const auto& c : sepiaCases)
    {
        SCOPED_TRACE((int)c.in);
        juce::Image rgb(juce::Image::RGB, 3, 2, false);
        rgb.clear(rgb.getBounds(), juce::Colour(c.in, c.in, c.in));
        ImgProcess::ApplyColorMatrix(rgb, 0, 0, 3, 2, ImgProcess::imgProcSepia);
        juce::Image argb(juce::Image::ARGB, 3, 2, false);
        argb.clear(argb.getBounds(), juce::Colour(c.in, c.in, c.in));
        ImgProcess::ApplyColorMatrixARGB(argb, 0, 0, 3, 2, ImgProcess::imgProcSepia);
        for (const auto* image : {&rgb, &argb})
        {
            // The last pixel of the last row is right only if the filter covers the full width and
            // steps correctly from one row to the next, for three bytes a pixel as well as four.
            const auto p = image->getPixelAt(2, 1);
            EXPECT_EQ(p.getRed(), c.r);
            EXPECT_EQ(p.getGreen(), c.g);
            EXPECT_EQ(p.getBlue(), c.b);
            EXPECT_EQ(p.getAlpha(), 255);
        }
    }
}

TEST(Sepia, TouchesOnlyTheRectangleAndOnlyTypeZero)
{
    juce::Image image(juce::Image::RGB, 4, 4, false);
    image.clear(image.getBounds(), juce::Colours::white);
    // Type 1 is not a known filter and must leave the picture untouched.
    ImgProcess::ApplyColorMatrix(image, 1, 1, 2, 2, (ImgProcess::ImgProcType)1);
    EXPECT_EQ(image.getPixelAt(1, 1), juce::Colours::white);
    ImgProcess::ApplyColorMatrix(image, 1, 1, 2, 2, ImgProcess::imgProcSepia);
    EXPECT_EQ(image.getPixelAt(0, 0), juce::Colours::white);
    // This corner must be checked while still white, because the oversized rectangle below filters
    // exactly this pixel.
    EXPECT_EQ(image.getPixelAt(3, 3), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(2, 2), juce::Colour(255, 255, 124));
    // A rectangle reaching past the picture is cut to it.
    ImgProcess::ApplyColorMatrix(image, 3, 3, 10, 10, ImgProcess::imgProcSepia);
    EXPECT_EQ(image.getPixelAt(3, 3), juce::Colour(255, 255, 124));
}

TEST(Sepia, SemiTransparentPixelsStayValidPremultipliedColours)
{
    // Premultiplied white at half alpha is (128, 128, 128, 128): filtered
    // as it is stored, red would go past alpha.
    for (const int alpha : {1, 64, 128, 200})
    {
        SCOPED_TRACE(alpha);
        juce::Image image(juce::Image::ARGB, 1, 1, true);
        // The picture stores the colour multiplied by alpha: at alpha 128, grey 100 is kept as
        // about 50, and its sepia red as about 99 instead of 198.
        image.setPixelAt(0, 0, juce::Colour((juce::uint8)100, (juce::uint8)100, (juce::uint8)100, (juce::uint8)alpha));
        ImgProcess::ApplyColorMatrixARGB(image, 0, 0, 1, 1, ImgProcess::imgProcSepia);
        // The stored bytes are read directly, because getPixelAt() divides by alpha again and
        // could hide a component larger than its alpha.
        const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
        const auto* p = reinterpret_cast<const juce::PixelARGB*>(data.getPixelPointer(0, 0));
        EXPECT_EQ(p->getAlpha(), alpha);
        EXPECT_LE(p->getRed(), p->getAlpha());
        EXPECT_LE(p->getGreen(), p->getAlpha());
        EXPECT_LE(p->getBlue(), p->getAlpha());
        // Unpremultiplied, the colour is grey 100's sepia within the rounding
        // of the alpha.
        if (alpha >= 128)
        {
            // At alpha 128 one stored step is worth about 2 in the full colour, hence the
            // tolerance of 3. At alpha 1 a step is worth 255, so comparing colours there would say
            // nothing.
            const auto c = image.getPixelAt(0, 0);
            EXPECT_NEAR(c.getRed(), 198, 3);
            EXPECT_NEAR(c.getGreen(), 101, 3);
            EXPECT_NEAR(c.getBlue(), 48, 3);
        }
    }
    // With alpha 0 there is no colour to recover by division, so the pixel must simply stay zero.
    juce::Image clear(juce::Image::ARGB, 1, 1, true);
    ImgProcess::ApplyColorMatrixARGB(clear, 0, 0, 1, 1, ImgProcess::imgProcSepia);
    EXPECT_EQ(clear.getPixelAt(0, 0).getARGB(), 0u);
}

// `to` selects ToCurve or FromCurve. The in and out pairs are the two ends of each range and may
// be given in either order.
struct CurveCase
{
    const char* what;
    bool to;
    KPMUtilities::CURVE_TYPE type;
    double curve, value, inA, inB, outA, outB, expected;
};
// With exponent 2, the power curve takes 5 of 0..10 to 0.5^2 = 0.25, so 25 of 0..100, and the
// inverse power curve to 1 - 0.5^2 = 0.75, so 75. Swapping the ends of a range does not mirror the
// result: it is still 25. The linear type returns the value unscaled, 7 for 7.
const CurveCase curveCases[] = {
    {"power", true, KPMUtilities::curvePower, 2, 5, 0, 10, 0, 100, 25},
    {"inverse power", true, KPMUtilities::curveInversePower, 2, 5, 0, 10, 0, 100, 75},
    {"output range reversed", true, KPMUtilities::curvePower, 2, 5, 0, 10, 100, 0, 25},
    {"input range reversed", true, KPMUtilities::curvePower, 2, 5, 10, 0, 0, 100, 25},
    {"straight line passes the value", true, KPMUtilities::curveLinear, 2, 7, 0, 10, 0, 100, 7},
    {"unknown type", true, (KPMUtilities::CURVE_TYPE)3, 2, 5, 0, 10, 0, 100, 0},
    {"zero width gives the lower output end", true, KPMUtilities::curvePower, 2, 5, 4, 4, 100, 20, 20},
    {"below the range held at its start", true, KPMUtilities::curvePower, 2, -5, 0, 10, 0, 100, 0},
    {"above the range held at its end", true, KPMUtilities::curveInversePower, 2, 15, 0, 10, 0, 100, 100},
    {"inverse of power", false, KPMUtilities::curvePower, 2, 25, 0, 100, 0, 10, 5},
    {"inverse of inverse power", false, KPMUtilities::curveInversePower, 2, 75, 0, 100, 0, 10, 5},
    {"inverse with reversed input", false, KPMUtilities::curvePower, 2, 25, 100, 0, 0, 10, 5},
    {"inverse over zero width", false, KPMUtilities::curvePower, 2, 25, 3, 3, 0, 10, 0},
    {"inverse clamps", false, KPMUtilities::curvePower, 2, 400, 0, 100, 0, 10, 10},
    {"inverse straight line", false, KPMUtilities::curveLinear, 2, 33, 0, 100, 0, 10, 33},
};

TEST(Curves, MapBetweenRangesGivenInAnyOrder)
{
    for (const auto& c : curveCases)
    {
        SCOPED_TRACE(c.what);
        // Both functions take the input range before the output range, so a round trip has to swap
        // the two pairs: 5 in 0..10 gives 25 in 0..100, and FromCurve gets 0..100 first to return
        // 5.
        const double y = c.to ? KPMUtilities::ToCurve(c.type, c.curve, c.value, c.inA, c.inB, c.outA, c.outB)
                              : KPMUtilities::FromCurve(c.type, c.curve, c.value, c.inA, c.inB, c.outA, c.outB);
        EXPECT_TRUE(std::isfinite(y));
        EXPECT_NEAR(y, c.expected, 1e-9);
    }
}

// A module's pictures in an archive of its own, and the shared "Common" one.
class ModulePictures : public ::testing::Test
{
protected:
    // Writes one small PNG per entry below a "resource" folder, packs that folder into the archive
    // where the group is looked up, and removes the folder. A failed ASSERT leaves only this
    // function, not the calling test.
    static void pack(const juce::String& group, const std::map<juce::String, juce::Colour>& pictures)
    {
        const auto source = juce::File::getSpecialLocation(juce::File::tempDirectory)
                                .getChildFile("kpm-editor-pictures")
                                .getChildFile(group);
        // Files left by an interrupted run would otherwise be packed as well.
        source.deleteRecursively();
        for (const auto& [name, colour] : pictures)
        {
            juce::Image image(juce::Image::ARGB, 3, 2, false);
            image.clear(image.getBounds(), colour);
            auto file = source.getChildFile("resource").getChildFile(name);
            // create() also makes the missing parent folders, which the output stream would not
            // do.
            ASSERT_TRUE(file.create().wasOk());
            // The stream lives inside the loop body, so each file is flushed and closed before
            // packFolder reads it.
            juce::FileOutputStream out(file);
            ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(image, out));
        }
        const auto archive = juce::File(AppInfo::getResourcePathOf(group));
        std::string error;
        ASSERT_TRUE(
            krc::packFolder(source.getFullPathName().toStdString(), archive.getFullPathName().toStdString(), error))
            << error;
        source.deleteRecursively();
    }

    void SetUp() override
    {
        // Both archives hold a "knob.png" in different colours, so the colour of a returned
        // picture tells which archive it came from.
        pack("Common", {{"knob.png", juce::Colours::red}});
        pack("Room", {{"knob.png", juce::Colours::blue}, {"face.jpgx", juce::Colours::green}});
    }
    // Dropping the cache makes each test start with nothing decoded, which the thread test needs
    // for all its lookups to miss. It also ends the life of the pictures handed out, so no pointer
    // may be kept beyond a test.
    void TearDown() override { FlyWeight::deleteInstance(); }
};

TEST_F(ModulePictures, CommonPrefixExtensionAndModuleGroup)
{
    // The "Common:" prefix overrides the module given as the first argument.
    auto* common = KPMUtilities::getImage("Room", "Common:knob");
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->getPixelAt(0, 0), juce::Colours::red);
    auto* own = KPMUtilities::getImage("Room", "knob");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getPixelAt(0, 0), juce::Colours::blue);
    // A name with a dot is taken as it is.
    EXPECT_EQ(KPMUtilities::getImage("Room", "knob.gif"), nullptr);
    EXPECT_EQ(KPMUtilities::getImage("Room", "missing"), nullptr);
    EXPECT_EQ(KPMUtilities::getImage("NoSuchModule", "knob"), nullptr);
    // The cache answers the second time with the same picture.
    EXPECT_EQ(KPMUtilities::getImage("Room", "knob.png"), own);
}

TEST_F(ModulePictures, ThreadsMissingTogetherShareOnePicture)
{
    // Without one lock across lookup, decode and insert, a second decoder
    // replaces (and deletes) the picture the first one returned.
    constexpr int n = 4;
    juce::Image* got[n] = {};
    std::vector<std::thread> threads;
    // All miss at once: none starts before every one is running.
    std::atomic<int> ready{0};
    for (int i = 0; i < n; ++i)
        threads.emplace_back(
            [&got, &ready, i]
            {
                ++ready;
                // Each thread waits until all four have counted themselves in, then they go for
                // the picture together. Yielding lets this finish even with fewer processors than
                // threads.
                while (ready.load() < n)
                    std::this_thread::yield();
                // Each thread writes only its own element, so the array needs no lock, and it is
                // read only after every join.
                got[i] = KPMUtilities::getImage("Room", "knob");
            });
    for (auto& t : threads)
        t.join();
    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ(got[i], got[0]);
        EXPECT_EQ(got[i]->getPixelAt(1, 1), juce::Colours::blue);
    }
}

TEST(Cursors, TypesOutsideOneToFiveGiveTheArrow)
{
    auto* cursors = KCursors::getInstance();
    ASSERT_NE(cursors, nullptr);
    const juce::MouseCursor arrow(juce::MouseCursor::NormalCursor);
    // 7 and -1 lie on either side of the valid range 1 to 5, and the primary and secondary lookups
    // both have to cope.
    EXPECT_EQ(cursors->getCursor(7), arrow);
    EXPECT_EQ(cursors->getCursorSecondary(-1), arrow);
    EXPECT_EQ(cursors->getCurStandard(), arrow);
    for (int t = 1; t <= 5; ++t)
    {
        SCOPED_TRACE(t);
        EXPECT_TRUE(cursors->hasImage(t));
        EXPECT_NE(cursors->getCursor(t), arrow);
        // Built alike, yet two cursors: switching between them redraws.
        EXPECT_NE(cursors->getCursor(t), cursors->getCursorSecondary(t));
    }
    // `cursors` dangles from here on. The next getInstance() builds a new object, which is deleted
    // in turn so that none is left behind.
    KCursors::deleteInstance();
    EXPECT_FALSE(KCursors::exists());
    EXPECT_NE(KCursors::getInstance(), nullptr);
    KCursors::deleteInstance();
}

TEST(ToolTip, EmptyIsNeverShownAndSitsBelowRightOfThePoint)
{
    auto* tip = KPMToolTip::getInstance();
    ASSERT_NE(tip, nullptr);
    tip->setStr("");
    tip->show();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_FALSE(tip->isOnDesktop());

    tip->position(100, 100);
    // The tip is placed 24 pixels right of and below the given point: 100 + 24 = 124.
    EXPECT_EQ(tip->getPosition(), juce::Point<int>(124, 124));
    tip->setStr("Gain 5.0");
    EXPECT_EQ(tip->getStr(), "Gain 5.0");
    // Exceeding 8 by 4 shows that the text itself was measured and not just the margins.
    EXPECT_GT(tip->getWidth(), 8);
    EXPECT_GT(tip->getHeight(), 4);
    if (kpmtest::haveDisplay())
    {
        tip->show();
        EXPECT_TRUE(tip->isVisible());
        EXPECT_TRUE(tip->isOnDesktop());
        const auto where = tip->getPosition();
        // Showing a tip that is already visible must not move it.
        tip->show();
        EXPECT_EQ(tip->getPosition(), where);
        EXPECT_TRUE(tip->isAlwaysOnTop());
        tip->hide();
        EXPECT_FALSE(tip->isVisible());
    }
    // A long text is wrapped at 400 pixels.
    tip->setStr(juce::String::repeatedString("word ", 60));
    // 400 pixels of text plus 8 of margin. The 300 characters cannot fit on one line of that
    // width, so the height has to grow.
    EXPECT_LE(tip->getWidth(), 408);
    EXPECT_GT(tip->getHeight(), 30);
    KPMToolTip::deleteInstance();
}

class ExitRecorder : public KDrawableButtonListener
{
public:
    void KDrawableButtonMouseExit(KDrawableButton* b, const juce::MouseEvent& e) override
    {
        button = b;
        where = e.getPosition();
    }
    KDrawableButton* button = nullptr;
    juce::Point<int> where;
};

TEST(DrawableButton, ReportsTheExitInItsParentsCoordinates)
{
    if (!kpmtest::haveDisplay())
        GTEST_SKIP() << "no display";
    juce::Component parent;
    parent.setSize(200, 100);
    KDrawableButton button("B", juce::DrawableButton::ImageRaw);
    button.setBounds(50, 20, 40, 30);
    parent.addAndMakeVisible(button);
    ExitRecorder recorder;
    button.setExitListener(&recorder);
    ASSERT_TRUE(kpmtest::showOnDesktop(parent));
    // The pointer must first enter the button, which covers x 50 to 89 and y 20 to 49 of the
    // parent, or there would be no exit to report.
    kpmtest::movePointerTo(parent.getScreenX() + 60, parent.getScreenY() + 30);
    kpmtest::movePointerTo(parent.getScreenX() + 150, parent.getScreenY() + 60);
    ASSERT_EQ(recorder.button, &button);
    // In the button's own coordinates this point would be (100, 40), so the check tells the two
    // systems apart.
    EXPECT_EQ(recorder.where, juce::Point<int>(150, 60));
}

class WheelCounter : public juce::Component
{
public:
    void mouseWheelMove(const juce::MouseEvent&, const juce::MouseWheelDetails& w) override
    {
        ++moves;
        deltaY = w.deltaY;
    }
    int moves = 0;
    float deltaY = 0.0f;
};

TEST(ScrollBarEx, HandsTheWheelToItsOwner)
{
    WheelCounter owner;
    ScrollBarEx bar(true, false);
    // The bar finds its owner through the parent link, so it has to be added before the wheel
    // event is sent.
    owner.addAndMakeVisible(bar);
    const double before = bar.getCurrentRangeStart();
    juce::MouseWheelDetails wheel{0.0f, -0.5f, false, false, false};
    const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), {1.0f, 1.0f}, {}, 0.0f, 0.0f, 0.0f,
                             0.0f, 0.0f, &bar, &bar, juce::Time::getCurrentTime(), {1.0f, 1.0f},
                             juce::Time::getCurrentTime(), 0, false);
    bar.mouseWheelMove(e, wheel);
    EXPECT_EQ(owner.moves, 1);
    EXPECT_FLOAT_EQ(owner.deltaY, -0.5f);
    EXPECT_EQ(bar.getCurrentRangeStart(), before);
    EXPECT_FALSE(bar.wantsButtons());
}

TEST(LookAndFeel, OneSharedLookArialAsLiberationSans)
{
    // Holds only if nothing that ran earlier in this process still keeps a user of the look alive.
    ASSERT_EQ(KPMLookAndFeel::sharedCount(), 0);
    {
        // The first user brings the shared look into being and makes it the default; the second
        // only joins it. Both end with this block, and the default must then no longer be a
        // KPMLookAndFeel.
        KPMLookAndFeelUser first;
        KPMLookAndFeelUser second;
        EXPECT_EQ(&first.get(), &second.get());
        EXPECT_EQ(&juce::LookAndFeel::getDefaultLookAndFeel(), &first.get());
        auto typeface = first.get().getTypefaceForFont(juce::Font("Arial", 12.5f, juce::Font::plain));
        ASSERT_NE(typeface, nullptr);
        EXPECT_EQ(typeface->getName(), KPMLookAndFeel::arialSubstitute);
    }
    EXPECT_EQ(KPMLookAndFeel::sharedCount(), 0);
    EXPECT_EQ(dynamic_cast<KPMLookAndFeel*>(&juce::LookAndFeel::getDefaultLookAndFeel()), nullptr);
}

TEST(LookAndFeel, ScrollBarPicture)
{
    KPMLookAndFeelUser look;
    // A bar narrower than 16 pixels has no slot indent and a thumb indent of
    // 1; a wide one indents both by one more.
    for (const int width : {10, 20})
    {
        SCOPED_TRACE(width);
        juce::Image image(juce::Image::ARGB, width, 100, true);
        juce::Graphics g(image);
        juce::ScrollBar bar(true);
        // The thumb starts at 30 and is 40 long, so y = 50 in the check below is its middle, away
        // from any rounded end.
        look.get().drawScrollbar(g, bar, 0, 0, width, 100, true, 30, 40, false, false);
        EXPECT_GT(image.getPixelAt(width / 2, 50).getBrightness(), 0.85f); // the white thumb
        EXPECT_TRUE(kpmtest::matchesExpected(image, "scrollbar-" + juce::String(width)));
    }
}
} // namespace
