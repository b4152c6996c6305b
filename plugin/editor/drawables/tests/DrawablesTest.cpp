// Drawables built from small descriptions over a stand-in item: layout of
// jacks and areas, listener role, drag images, cabinet scaling and the
// microphone's placement.
#include "AppInfo.h"
#include "EditorTestSupport.h"
#include "FlyWeight.h"
#include "KrcWriter.h"
#include "StandInItem.h"
#include "TypeUI.h"
#include "graph/NetListItem.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace
{
using kpmtest::StandInItem;

// Key and picture name are fixed, as the tests vary only type, parameter, bounds and maximum.
CtrlSpec control(const char* type, int prm, juce::Rectangle<int> r, int max)
{
    CtrlSpec s;
    s.key = "Stand_01";
    s.type = type;
    s.img = "c";
    s.prm = prm;
    s.max = max;
    s.x = r.getX();
    s.y = r.getY();
    s.width = r.getWidth();
    s.height = r.getHeight();
    return s;
}

// Null if the text does not parse. The drawables read the tree only while being constructed and
// keep no pointer to it.
std::unique_ptr<juce::XmlElement> xml(const char* text) { return juce::parseXML(juce::String(text)); }

// Pictures put straight into the shared cache under the item's key.
void cacheImage(const juce::String& key, const juce::String& name, int w, int h)
{
    // The pointer is handed to the cache node and not deleted here.
    auto* image = new juce::Image(juce::Image::ARGB, w, h, true);
    image->clear(image->getBounds(), juce::Colours::white);
    FlyWeight::getInstance()->getNode(key)->addObj<juce::Image>(name, image);
}

// The folder as the item's description archive.
bool packDescription(const juce::File& folder, const juce::String& key)
{
    // The error text is dropped; a failure shows only as false, which the caller asserts on. The
    // archive goes to the resource path of the key, not into the folder.
    std::string error;
    return krc::packFolder(folder.getFullPathName().toStdString(), AppInfo::getResourcePathOf(key).toStdString(),
                           error);
}

class Drawables : public ::testing::Test
{
protected:
    // Empties the shared cache so that pictures of one test do not reach the next. The drawables
    // are locals of the test body and are gone by then.
    void TearDown() override { FlyWeight::deleteInstance(); }
    kpmtest::RecordingEngine engine;
};
} // namespace

TEST_F(Drawables, LayoutFromTheDescription)
{
    StandInItem item("Stand_01");
    item.specs[0] = control("Knob", 1, {20, 20, 30, 30}, 10);
    item.specs[1] = control("Led", 2, {60, 20, 10, 10}, 1);

    // Index 9 has no spec in the item, so three Ctrl elements yield two controls.
    auto bare = xml("<Efx><Ctrls><Ctrl index='0'/><Ctrl index='1'/><Ctrl index='9'/></Ctrls></Efx>");
    TypeUI noTotal(&item, bare.get(), &engine);
    EXPECT_TRUE(noTotal.rectOrg().isEmpty());
    EXPECT_EQ(noTotal.inJackPos(0), nullptr);
    EXPECT_TRUE(noTotal.rectCollision().isEmpty());
    EXPECT_EQ(noTotal.getControls().size(), 2u) << "controls are built without Total; index 9 has none";

    auto jacks = xml("<Efx><Total><Width>300</Width><Height>120</Height>"
                     "<Inputs><Jack><PosX>10</PosX><PosY>40</PosY></Jack></Inputs>"
                     "<Outputs><Jack><PosX>200</PosX><PosY>40</PosY></Jack></Outputs>"
                     "<ZoomArea><X>5</X><Y>6</Y><Width>70</Width><Height>80</Height></ZoomArea></Total>"
                     "<Ctrls><Ctrl index='0'/></Ctrls></Efx>");
    TypeUI effect(&item, jacks.get(), &engine);
    EXPECT_EQ(effect.rectOrg(), juce::Rectangle<int>(0, 0, 300, 120));
    EXPECT_EQ(*effect.inJackPos(0), juce::Rectangle<int>(10, 40, 34, 78));
    // 10 - 24 and 40 - 40: an area may begin left of the drawable.
    EXPECT_EQ(*effect.inJackCollision(0), juce::Rectangle<int>(-14, 0, 82, 126));
    EXPECT_EQ(*effect.outJackCollision(0), juce::Rectangle<int>(142, 0, 82, 126));
    EXPECT_EQ(effect.outJackPos(1), nullptr);
    EXPECT_EQ(effect.rectZoom(), juce::Rectangle<int>(5, 6, 70, 80));
    // From the first input at 10 to the first output at 200.
    EXPECT_EQ(effect.rectCollision().getWidth(), 190);

    effect.setPos(50, 30);
    EXPECT_EQ(effect.rectOrg(), juce::Rectangle<int>(50, 30, 300, 120));
    // The collision area starts at the first input jack, 50 + 10, and not at the drawable's edge.
    EXPECT_EQ(effect.rectCollision(), juce::Rectangle<int>(60, 30, 190, 120));
    EXPECT_EQ(effect.getControls()[0]->getBounds(), juce::Rectangle<int>(70, 50, 30, 30));
    EXPECT_EQ(*effect.inJackPos(0), juce::Rectangle<int>(10, 40, 34, 78)) << "jacks stay relative";
    effect.setPosOfInJack(100, 100);
    EXPECT_EQ(effect.rectOrg().getPosition(), juce::Point<int>(90, 60));

    // With no output jack there is no distance to span, so the collision area stays empty.
    auto inOnly = xml("<Efx><Total><Width>30</Width><Inputs><Jack><PosX>10</PosX></Jack></Inputs></Total></Efx>");
    EXPECT_TRUE(TypeUI(&item, inOnly.get(), &engine).rectCollision().isEmpty());
}

TEST_F(Drawables, WidthZeroTakesTheBackgroundsWidth)
{
    // The item's own description names the background; the picture is in
    // the cache already.
    const juce::String key = "BgFix_01";
    // Has to come before the item loads its description, so that the name is found in the cache.
    cacheImage(key, "bg.png", 300, 100);
    const char* text = "<Efx><Total><Width>0</Width><Height>80</Height><BkgdImg><Img>bg.png</Img></BkgdImg>"
                       "</Total></Efx>";
    juce::TemporaryFile folder;
    ASSERT_TRUE(folder.getFile().createDirectory().wasOk());
    ASSERT_TRUE(folder.getFile().getChildFile("EfxType.xml").replaceWithText(text));
    ASSERT_TRUE(packDescription(folder.getFile(), key));
    // The folder is no longer needed: the item reads the packed archive.
    folder.getFile().deleteRecursively();

    StandInItem item("BgFix_01");
    TypeUI ui(&item, item.getDescription(), &engine);
    ASSERT_NE(ui.getBkdg(), nullptr);
    // Each side falls back by itself: the width is the picture's 300, while the height stays the
    // described 80 and not the picture's 100.
    EXPECT_EQ(ui.rectOrg(), juce::Rectangle<int>(0, 0, 300, 80));
}

TEST_F(Drawables, HitTestSkipsDisplays)
{
    StandInItem item("Stand_01");
    item.specs[0] = control("Knob", 1, {20, 20, 30, 30}, 10);
    // Covers 25 to 35 both ways, so (30, 30) lies in both controls, and the LED, being last in the
    // list, is asked first.
    item.specs[1] = control("Led", 1, {25, 25, 10, 10}, 10);
    auto d = xml("<Efx><Ctrls><Ctrl index='0'/><Ctrl index='1'/></Ctrls></Efx>");
    TypeUI ui(&item, d.get(), &engine);
    EXPECT_EQ(ui.hitTest(30, 30), ui.getControls()[0].get()) << "the LED on top does not catch the mouse";
    EXPECT_EQ(ui.hitTest(5, 5), nullptr);
}

TEST_F(Drawables, AnEditWritesMarksAndBringsTheOthersUpToDate)
{
    StandInItem item("Stand_01");
    item.maxes[1] = 10;
    item.specs[0] = control("Knob", 1, {20, 20, 30, 30}, 10);
    item.specs[1] = control("Led", 1, {60, 20, 10, 10}, 10);
    auto d = xml("<Efx><Ctrls><Ctrl index='0'/><Ctrl index='1'/></Ctrls></Efx>");
    TypeUI ui(&item, d.get(), &engine);
    CtrlBase& knob = *ui.getControls()[0];
    CtrlBase& led = *ui.getControls()[1];
    // edited reads the value from the control, so it must be set before the call, as a mouse drag
    // would.
    knob.setVal(10);
    ui.edited(&knob);
    // Exactly one write: refreshing the LED only reads from the item.
    EXPECT_EQ(item.writes, (std::vector<std::pair<int, int>>{{1, 10}}));
    EXPECT_EQ(engine.countOf(1), 1) << "marked edited";
    EXPECT_EQ(led.getVal(), 10) << "the LED follows at once";
    EXPECT_EQ(led.getGrVal(), 1);

    juce::String text;
    EXPECT_TRUE(ui.getToolTip(&knob, text));
    EXPECT_EQ(text, "v10");
    EXPECT_FALSE(ui.getToolTip(nullptr, text));

    // Changes the parameter behind the drawable's back, so only a refresh can bring it to the
    // knob.
    item.prms[1] = 3;
    ui.updateCtrlByTypeLib(1, false);
    EXPECT_EQ(knob.getVal(), 10) << "the module's own path changes nothing";
    ui.updateCtrlByTypeLib(1, true);
    EXPECT_EQ(knob.getVal(), 3);
}

// dragImageSize is static, so this needs neither item nor engine nor the fixture.
TEST(DragImage, SizesFitIn128)
{
    // Width and height, then the expected pair. 100 × 300 is limited by its height, 100 * 128 /
    // 300 = 42; 1000 × 3 rounds down to a height of 0, for which createDragImage returns null.
    const std::tuple<int, int, int, int> sizes[] = {
        {256, 64, 128, 32}, {100, 300, 42, 128}, {64, 64, 64, 64}, {1000, 3, 128, 0}};
    for (const auto& [w, h, ew, eh] : sizes)
        EXPECT_EQ(TypeUI::dragImageSize(w, h), juce::Rectangle<int>(0, 0, ew, eh)) << w << "x" << h;
}

TEST_F(Drawables, Cabinet)
{
    struct Case
    {
        const char* what;
        const char* description;
        int parentWidth;
        juce::Rectangle<int> centre;
    };
    // The scale is parent width over room width: 912 / 256 = 3.5625 takes 64 to 228 and 48 to 171,
    // and 456 / 912 halves 100 to 50. Elements left out count as 0.
    const Case cases[] = {
        {"default room 256 in a 912 picture",
         "<Efx><Total><CabiCenter><PosX>16</PosX><PosY>32</PosY><Width>64</Width><Height>48</Height></CabiCenter>"
         "</Total></Efx>",
         912,
         {57, 114, 228, 171}},
        {"an explicit width of 0 is the default room",
         "<Efx><Total><Width>0</Width><CabiCenter><PosX>16</PosX><Width>64</Width></CabiCenter></Total></Efx>",
         912,
         {57, 0, 228, 0}},
        {"a room of 912 in 456",
         "<Efx><Total><Width>912</Width><CabiCenter><PosX>100</PosX></CabiCenter></Total></Efx>",
         456,
         {50, 0, 0, 0}},
    };
    StandInItem item("Stand_01");
    for (const Case& c : cases)
    {
        auto d = xml(c.description);
        TypeUICabi cabi(&item, d.get(), &engine);
        // The height of 383 has no influence on the scaled centre.
        cabi.setParentInf(c.parentWidth, 383);
        EXPECT_EQ(cabi.scaledCenter(), c.centre) << c.what;
    }
}

TEST_F(Drawables, MicrophonePlacement)
{
    StandInItem item("Stand_01");
    item.maxes[1] = 32;
    // Equal to the range, 600 - 118 - 118, so one step of the parameter is one pixel.
    item.maxes[2] = 364;
    auto d = xml("<Efx><Total><Width>40</Width><Height>50</Height></Total></Efx>");
    TypeUIMic mic(&item, d.get(), &engine);
    mic.setParentInf(600, 300, 118, 118);
    EXPECT_EQ(mic.rectOrg(), juce::Rectangle<int>(98, 250, 40, 50)) << "value 0: 118 − w/2, at the bottom";
    item.prms[2] = 364;
    // Passes false for all: the microphone is placed anew nevertheless.
    mic.updateCtrlByTypeLib(0, false);
    // 482 is the pane's 600 less the right margin; half the width of 40 comes off, as x is the
    // left edge.
    EXPECT_EQ(mic.getMixXPos(), 482 - 20);
    EXPECT_EQ(mic.rectOrg().getX(), 462);

    mic.setMixXPos(10000);
    EXPECT_EQ(item.prms[2], 363) << "past the right end: the step of range − 1";
    mic.setMixXPos(-50);
    EXPECT_EQ(item.prms[2], 0);
    // The drag to -50 does not stick; the picture returns to the place of value 0.
    EXPECT_EQ(mic.rectOrg().getX(), 98);
    const int marks = engine.countOf(1);
    // 98 is where value 0 already stands, so nothing is written.
    mic.setMixXPos(98);
    EXPECT_EQ(engine.countOf(1), marks) << "no change, not marked";

    item.prms[1] = 16;
    // 16 of 32 steps is half of the 16 on screen.
    EXPECT_EQ(mic.getDistance(), 8);
    mic.setDistance(4);
    // 4 * 32 / 16.
    EXPECT_EQ(item.prms[1], 8);

    // No steps, or a parent too narrow for the margins: no division by 0.
    StandInItem flat("Stand_01");
    TypeUIMic still(&flat, d.get(), &engine);
    EXPECT_EQ(still.getDistance(), 16);
    // Margins are still 0, which leaves only minus half the width.
    EXPECT_EQ(still.getMixXPos(), -20) << "before the pane told its size";
    still.setMixXPos(300);
    // The margins add up to 236, so the range is -36.
    still.setParentInf(200, 300, 118, 118);
    still.setMixXPos(300);
    // Neither the range of 0 nor the negative one led to a write.
    EXPECT_TRUE(flat.writes.empty());
}
