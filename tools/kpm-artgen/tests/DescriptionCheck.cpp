/*
 * Checks one module's editor description against the module's own answers and the pictures it
 * names. The XML is first read into plain jack and control records, which are then tested for
 * size, position, type, frames and overlap; last, the parameters are walked to find those without
 * a control. The module kind decides which rules apply, and some kinds return early. A failed
 * ASSERT leaves checkDescription at once while failed EXPECTs add up, so asserts stand before
 * values that later lines depend on.
 */
#include "DescriptionCheck.h"

#include "KXMLLib.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace artgentest
{
namespace
{
// A control of any other type stops the check; an empty type is skipped before this set is
// consulted.
const std::set<juce::String> kControlTypes = {"Knob",   "Led",  "PushKey", "Slider", "LedSlider", "ImgKey",
                                              "ImgPrm", "LedT", "Toggle",  "Tap",    "IncKey",    "NInputKey"};
// These may lie over or under other controls, so the overlap test leaves them out.
const std::set<juce::String> kDisplayOnly = {"Led", "ImgPrm", "LedT"};

int intAt(juce::XmlElement* from, const juce::String& path, int fallback)
{
    return KXMLLib::searchGetInt(from, path, fallback);
}

struct Jack
{
    int x, y;
};

// Keeps document order, which matters because the checks treat element 0 as the first jack. A null
// total or a missing list gives an empty vector.
std::vector<Jack> jacksOf(juce::XmlElement* total, const char* list)
{
    std::vector<Jack> jacks;
    if (auto* e = total != nullptr ? total->getChildByName(list) : nullptr)
        for (auto* j : e->getChildWithTagNameIterator("Jack"))
            jacks.push_back({intAt(j, "PosX", 0), intAt(j, "PosY", 0)});
    return jacks;
}

struct Control
{
    // index identifies the control and must be unique; prm is a position in module.parameters, and
    // several controls may share it.
    int index, prm;
    juce::String type, img;
    // The frame count, or -1 when the description gives no Max.
    int max;
    juce::Rectangle<int> bounds;
};

// The frame images a control asks for: "<Img>00".."<Img>NN" by its frame
// count, or the image itself for a slider's thumb.
std::vector<juce::String> frameNames(const Control& c)
{
    std::vector<juce::String> names;
    if (c.type == "Slider" || c.type == "LedSlider")
    {
        names.push_back(c.img);
        return names;
    }
    // Without a Max two frames are expected. An Img of "key" gives key00 and key01, and with Max 3
    // also key02.
    const int frames = c.max != -1 ? c.max : 2;
    for (int f = 0; f < frames; ++f)
        names.push_back(c.img + juce::String(f).paddedLeft('0', 2));
    return names;
}
} // namespace

void checkDescription(juce::XmlElement& root, const artgen::ModuleInfo& module, const PictureLookup& picture)
{
    const juce::String type(module.type);
    const auto kind = artgen::kindOf(type);
    // May be null for a fixed stage, which is why jacksOf accepts null; for the other kinds it is
    // asserted below.
    auto* total = root.getChildByName("Total");
    const int width = intAt(&root, "Total/Width", 0);
    const int height = intAt(&root, "Total/Height", 0);
    const auto background = KXMLLib::searchGetString(&root, "Total/BkgdImg/Img");
    const auto thumb = KXMLLib::searchGetString(&root, "Total/Thumb");

    if (kind != artgen::ModuleKind::fixedStage)
    {
        ASSERT_NE(nullptr, total);
        const auto bkgd = picture(background);
        ASSERT_TRUE(bkgd.isValid()) << "background " << background;
        const auto th = picture(thumb);
        ASSERT_TRUE(th.isValid()) << "thumbnail " << thumb;
        const auto thumbSize = artgen::thumbnailSize(kind);
        EXPECT_EQ(thumbSize.x, th.getWidth());
        EXPECT_EQ(thumbSize.y, th.getHeight());
        if (kind == artgen::ModuleKind::cabinet)
        {
            // Drawn scaled by the room picture's width over Total/Width.
            EXPECT_EQ(256, width);
            EXPECT_GT(width, 0);
            const int rx = intAt(&root, "Total/CabiInRoom/PosX", -1), ry = intAt(&root, "Total/CabiInRoom/PosY", -1);
            // Integer arithmetic, multiplied before dividing: 98048 / 912 gives 107, so the
            // cabinet has to lie within 256 by 107.
            const int roomHeight = 256 * 383 / 912;
            EXPECT_TRUE(rx >= 0 && ry >= 0 && rx + bkgd.getWidth() <= 256 && ry + bkgd.getHeight() <= roomHeight);
            const int cw = intAt(&root, "Total/CabiCenter/Width", 0), ch = intAt(&root, "Total/CabiCenter/Height", 0);
            // Guards the division in the next check.
            ASSERT_GT(ch, 0);
            // 383 by 161 is the size of the CABINET well in the layouts. The ratio is about 2.38,
            // so 238 by 100 passes and 250 by 100 fails.
            EXPECT_NEAR(383.0 / 161.0, (double)cw / (double)ch, 0.05);
        }
        else
        {
            EXPECT_EQ(bkgd.getWidth(), width);
            EXPECT_EQ(bkgd.getHeight(), height);
        }
        if (kind == artgen::ModuleKind::amplifier)
        {
            // The size of the large upper well in the full and narrow layouts.
            EXPECT_TRUE(width <= 554 && height <= 208);
        }
        if (kind == artgen::ModuleKind::microphone)
        {
            EXPECT_LE(height, 161);
        }
        if (kind == artgen::ModuleKind::effect || kind == artgen::ModuleKind::amplifier ||
            kind == artgen::ModuleKind::ampModel)
        {
            const int zw = intAt(&root, "Total/ZoomArea/Width", 0), zh = intAt(&root, "Total/ZoomArea/Height", 0);
            EXPECT_TRUE(zw > 0 && zh > 0);
            // X names the area's centre.
            EXPECT_EQ(width / 2, intAt(&root, "Total/ZoomArea/X", 0));
        }
    }

    const auto ins = jacksOf(total, "Inputs"), outs = jacksOf(total, "Outputs");
    if (kind != artgen::ModuleKind::fixedStage)
    {
        EXPECT_EQ((size_t)module.inJacks, ins.size());
        EXPECT_EQ((size_t)module.outJacks, outs.size());
    }
    if (!ins.empty() && !outs.empty() && kind != artgen::ModuleKind::fixedStage)
    {
        EXPECT_LT(ins[0].x, outs[0].x);
        EXPECT_EQ(ins[0].y, outs[0].y);
        // On the floor the drawable stays inside the 668-pixel image whose
        // jack line is at 233.
        EXPECT_GE(ins[0].y, height - 435);
        // There are 233 pixels above the jack line and 668 - 233 = 435 below it, so a picture 500
        // high needs its first jack between y = 65 and 233.
        EXPECT_LE(ins[0].y, 233);
        // Further jacks follow at 184-pixel steps below the first: with the first at y = 100, the
        // second belongs at 284.
        for (const auto* jacks : {&ins, &outs})
            for (size_t j = 1; j < jacks->size(); ++j)
                EXPECT_EQ((*jacks)[0].y + 184 * (int)j, (*jacks)[j].y);
    }

    // Every control the drawable creates through createCtrl(index).
    std::vector<Control> controls;
    std::set<int> indices;
    auto* ctrls = root.getChildByName("Ctrls");
    if (ctrls != nullptr)
        for (auto* e : ctrls->getChildWithTagNameIterator("Ctrl"))
        {
            // A missing index reads as 0, so two controls without one are reported as duplicates.
            const int index = e->getIntAttribute("index", 0);
            EXPECT_TRUE(indices.insert(index).second) << "index " << index << " twice";
            // Compares element pointers: looking a control up by its index must lead back to this
            // very element, not to another one with the same index.
            auto* found = KXMLLib::searchQuery(&root, "Ctrls/Ctrl,index=" + juce::String(index));
            ASSERT_EQ(e, found) << "query finds control " << index;
            Control c{index,
                      e->getIntAttribute("prm", 0),
                      KXMLLib::searchGetString(e, "Type"),
                      KXMLLib::searchGetString(e, "Img"),
                      intAt(e, "Max", -1),
                      {intAt(e, "PosX", 0), intAt(e, "PosY", 0), intAt(e, "Width", 0), intAt(e, "Height", 0)}};
            controls.push_back(c);
        }

    if (kind == artgen::ModuleKind::cabinet || kind == artgen::ModuleKind::microphone)
    {
        EXPECT_TRUE(controls.empty());
    }
    if (kind == artgen::ModuleKind::ampModel)
    {
        // Must hold before controls[0] is used.
        ASSERT_EQ(1u, controls.size());
        EXPECT_EQ(0, controls[0].index);
        const auto lit = picture(controls[0].img + "01");
        ASSERT_TRUE(lit.isValid());
        EXPECT_TRUE(lit.getWidth() >= controls[0].bounds.getWidth() &&
                    lit.getHeight() >= controls[0].bounds.getHeight());
        EXPECT_TRUE(KXMLLib::search(&root, "Total/Send/Jack") != nullptr &&
                    KXMLLib::search(&root, "Total/Return/Jack") != nullptr);
        // The type, parameter and overlap rules below are not applied to an amp model.
        return;
    }

    // Only the first 32 parameters take part. With 40 parameters, a control with prm 32 fails and
    // parameters 32 to 39 need no control.
    const int count = juce::jmin(32, (int)module.parameters.size());
    std::set<int> shown;
    for (const auto& c : controls)
    {
        // Adds the control's index to each failure reported in this pass of the loop.
        SCOPED_TRACE("control " + std::to_string(c.index));
        ASSERT_TRUE(c.prm >= 0 && c.prm < count) << "prm " << c.prm;
        if (c.type.isEmpty())
            continue;
        ASSERT_TRUE(kControlTypes.count(c.type) == 1) << c.type;
        const auto& p = module.parameters[(size_t)c.prm];
        // Reached only with a known type, so a control with an empty type does not count as
        // showing its parameter.
        shown.insert(c.prm);
        if (c.type == "Knob")
        {
            EXPECT_EQ(49, c.max);
        }
        if (c.type == "ImgKey")
        {
            // One frame for each step value, and at least two: 3 steps need 4 frames, 0 steps
            // still need 2.
            EXPECT_EQ(juce::jmax(1, p.steps) + 1, c.max);
        }
        if (c.max != -1)
        {
            EXPECT_GT(c.max, 0);
        }
        for (const auto& name : frameNames(c))
        {
            const auto frame = picture(name);
            ASSERT_TRUE(frame.isValid()) << name;
            // A frame may be larger than the control but not smaller. A Slider is exempt because
            // its image is just the thumb; a LedSlider is not.
            EXPECT_TRUE((frame.getWidth() >= c.bounds.getWidth() && frame.getHeight() >= c.bounds.getHeight()) ||
                        c.type == "Slider")
                << name;
        }
        if (kind == artgen::ModuleKind::fixedStage)
            continue;
        EXPECT_FALSE(c.bounds.isEmpty());
        EXPECT_TRUE(juce::Rectangle<int>(width, height).contains(c.bounds));
        // The floor finds controls only between the first input and output.
        if (!ins.empty() && !outs.empty())
        {
            // The left edge keeps 34 pixels from the first input's x, while the right edge may
            // touch the first output's x. With jacks at 10 and 300, a control may span 44 to 300.
            EXPECT_TRUE(c.bounds.getX() >= ins[0].x + 34 && c.bounds.getRight() <= outs[0].x);
        }
    }
    // Visits each pair once. Controls that merely share an edge do not intersect, so one ending at
    // x = 50 may sit beside one starting there.
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b)
        {
            const auto &ca = controls[a], &cb = controls[b];
            if (ca.type.isEmpty() || cb.type.isEmpty() || kDisplayOnly.count(ca.type) || kDisplayOnly.count(cb.type))
                continue;
            EXPECT_FALSE(ca.bounds.intersects(cb.bounds))
                << "controls " << ca.index << " and " << cb.index << " overlap";
        }

    // Fixed stages are never drawn; cabinets and microphones are moved and
    // zoomed by their panes instead of having controls.
    if (kind == artgen::ModuleKind::fixedStage || kind == artgen::ModuleKind::cabinet ||
        kind == artgen::ModuleKind::microphone)
        return;
    for (int i = 0; i < count; ++i)
    {
        const auto& p = module.parameters[(size_t)i];
        // A parameter whose name is blank may go without a control.
        if (juce::String(p.name).trim().isNotEmpty())
        {
            EXPECT_EQ(1u, shown.count(i)) << "parameter " << i << " (" << p.name << ") has no control";
        }
        if (p.takesTime)
        {
            // Both controls are required, and both must name this parameter.
            for (const char* t : {"Tap", "NInputKey"})
            {
                EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                        [&](const Control& c) { return c.prm == i && c.type == t; }))
                    << t << " for parameter " << i;
            }
        }
    }
    // One step means the first parameter has two states, so it is taken as the switch; with more
    // steps this rule does not apply.
    if (kind == artgen::ModuleKind::effect && count > 0 && module.parameters[0].steps == 1)
    {
        // The effect's on/off: a footswitch and an LED lit above minimum.
        EXPECT_TRUE(std::any_of(controls.begin(), controls.end(),
                                [](const Control& c) { return c.prm == 0 && c.type == "PushKey"; }));
        // Goes back to the XML because Control does not carry OnIfNotMin.
        bool led = false;
        for (auto* e : ctrls->getChildWithTagNameIterator("Ctrl"))
            led = led || (e->getIntAttribute("prm", 0) == 0 && KXMLLib::searchGetString(e, "Type") == "Led" &&
                          intAt(e, "OnIfNotMin", 0) != 0);
        EXPECT_TRUE(led);
    }
}
} // namespace artgentest
