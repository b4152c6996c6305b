/*
 * Exercises TypeLib, the wrapper that joins a module with its stored settings, its description and
 * its listener, along with the helpers PrmPropLib and TapState. PrmPropLib converts between
 * integer steps and the 0 to 1 floats a module takes, and TypeLib's parameter calls work in those
 * steps. Settings travel as 768-byte records that a second wrapper is built from, which must give
 * the same bytes again when written. The last tests follow values outwards: from the listener to
 * the owner and the user interface, and from an XML description to links and control
 * specifications.
 */
#include "graph/TypeLib.h"
#include "GraphTestSupport.h"
#include "graph/TapState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

using GraphTest::TestOwner;

namespace
{
// Builds a parameter record in which just the given fields are set, and hands its ownership to the
// PrmPropLib. The flags decide which of the fields count, so a range without its flag has no
// effect.
std::unique_ptr<PrmPropLib> propsOf(VstInt32 flags, int minInteger = 0, int maxInteger = 0, float smallStep = 0.0f)
{
    auto record = std::make_unique<K_ParameterProperties>();
    // Zeroes the whole record, so that fields a test does not set cannot steer the result with
    // leftover memory.
    std::memset(record.get(), 0, sizeof(K_ParameterProperties));
    record->vst.flags = flags;
    record->vst.minInteger = minInteger;
    record->vst.maxInteger = maxInteger;
    record->vst.smallStepFloat = smallStep;
    return std::make_unique<PrmPropLib>(std::move(record));
}

TEST(PrmPropLib, StepsAndValues)
{
    const auto integer = propsOf(kVstParameterUsesIntegerMinMax, 0, 10);
    const auto plain = propsOf(0);
    const auto toggle = propsOf(kVstParameterIsSwitch);
    const auto stepped = propsOf(kVstParameterUsesFloatStep, 0, 0, 0.05f);
    const auto reversed = propsOf(kVstParameterUsesIntegerMinMax, 5, 2);
    const PrmPropLib none(nullptr);

    // An integer range gives max - min steps and a float step gives 1 / step, here 1 / 0.05 = 20.
    // A range from 5 down to 2 would give -3 steps, so it falls back to the 300 used when no flag
    // is set.
    const struct
    {
        const char* name;
        const PrmPropLib& props;
        int steps;
    } counts[] = {{"integer 0..10", *integer, 10},
                  {"no flags", *plain, 300},
                  {"switch", *toggle, 1},
                  {"float step 0.05", *stepped, 20},
                  {"reversed range", *reversed, 300}};
    for (const auto& c : counts)
        EXPECT_EQ(c.props.getSteps(), c.steps) << c.name;

    // Inner steps map to the middle of their share of the range: with 300 steps there are 301
    // shares, so step 1 is 1.5 / 301 = 3 / 602 and step 150 is 150.5 / 301 = 0.5. The ends are
    // exactly 0 and 1, and steps beyond them are clamped. Without a record the result is 0.
    const struct
    {
        const char* name;
        const PrmPropLib& props;
        int step;
        float value;
    } values[] = {
        {"integer 0", *integer, 0, 0.0f},   {"integer 5", *integer, 5, 0.5f},   {"integer 10", *integer, 10, 1.0f},
        {"integer 11", *integer, 11, 1.0f}, {"integer -4", *integer, -4, 0.0f}, {"plain 1", *plain, 1, 3.0f / 602.0f},
        {"plain 150", *plain, 150, 0.5f},   {"plain 300", *plain, 300, 1.0f},   {"switch 0", *toggle, 0, 0.0f},
        {"switch 1", *toggle, 1, 1.0f},     {"switch 7", *toggle, 7, 1.0f},     {"no record", none, 5, 0.0f},
    };
    for (const auto& c : values)
        EXPECT_FLOAT_EQ(c.props.toFloat(c.step), c.value) << c.name;

    // The way back takes the share that a value falls into: 0.5 of 11 shares is 5.5, hence step 5.
    // A switch differs, as it reaches step 1 at 1.0 and not from 0.5 upwards. Values outside 0 to
    // 1 are clamped.
    EXPECT_EQ(integer->toStep(0.5f), 5);
    EXPECT_EQ(toggle->toStep(0.99f), 0);
    EXPECT_EQ(toggle->toStep(0.6f), 0);
    EXPECT_EQ(toggle->toStep(1.0f), 1);
    EXPECT_EQ(plain->toStep(-0.5f), 0);
    EXPECT_EQ(plain->toStep(7.0f), 300);
    EXPECT_EQ(none.toStep(0.5f), 0);

    // Saving and reloading a setting relies on this: a step turned into a float must come back as
    // the same step, whatever the rounding of the float.
    for (const PrmPropLib* props : {integer.get(), plain.get(), toggle.get(), stepped.get()})
        for (int s = 0; s <= props->getSteps(); ++s)
            ASSERT_EQ(props->toStep(props->toFloat(s)), s) << "round trip of step " << s;
}

TEST(TapState, AveragesTheLastThreeIntervals)
{
    double now = 0.0;
    // The clock is passed in and reads the local variable by reference, so the test sets the time
    // in milliseconds instead of waiting.
    TapState tap([&now] { return now; });
    // The sum is divided by three even while fewer intervals exist, so early results are too small
    // on purpose of the expected values: 500 / 3 after the second tap. The pause from 3600 to
    // 13700 is 10100 ms and drops the old intervals, which is why the next tap gives 300 / 3 =
    // 100.
    const std::pair<double, double> taps[] = {
        {1000.0, 0.0},          // first tap starts a measurement
        {1500.0, 500.0 / 3.0},  // (0 + 0 + 500) / 3
        {2100.0, 1100.0 / 3.0}, // (500 + 600) / 3
        {2800.0, 1800.0 / 3.0}, // (500 + 600 + 700) / 3
        {3600.0, 2100.0 / 3.0}, // (600 + 700 + 800) / 3
        {13700.0, 0.0},         // a pause beyond 10 s starts again
        {14000.0, 100.0},
    };
    for (const auto& [time, expected] : taps)
    {
        now = time;
        EXPECT_DOUBLE_EQ(tap.doTap(), expected) << time;
    }
}

class TypeLibTest : public ::testing::Test
{
protected:
    // Members are built in this order and destroyed in reverse, so the owner exists for the whole
    // life of the wrapper that is given its address.
    TestOwner owner;
    std::unique_ptr<TypeLib> drive = std::make_unique<TypeLib>("Drive_01", &owner, true, false);
};

TEST_F(TypeLibTest, ParametersOfARealModule)
{
    ASSERT_TRUE(TypeLib::isDspValid(drive.get()));
    EXPECT_EQ(drive->getPrmNum(), 7);
    EXPECT_EQ(drive->getPrmMaxInt(0), 1) << "On/Off is a switch";
    EXPECT_EQ(drive->getPrmMaxInt(1), 300) << "a knob without step size";

    // The last argument decides whether the step is also stored. With true both readings change;
    // with false just the current one does, and getPrm(index, true) still returns the stored step.
    drive->setPrm(1, 100, true);
    EXPECT_EQ(drive->getPrm(1, true), 100);
    EXPECT_EQ(drive->getPrm(1, false), 100);
    drive->setPrm(1, 200, false);
    EXPECT_EQ(drive->getPrm(1, true), 100) << "not stored";
    EXPECT_EQ(drive->getPrm(1, false), 200);

    // Index 7 is the first past this module's seven parameters but still within the 32 slots of a
    // record, while 32 and 40 lie outside those too. Writes are ignored, numbers read as 0, and a
    // text is emptied when its call fails, which the "x" makes visible.
    for (int index : {-1, 7, 32, 40})
    {
        drive->setPrm(index, 3, true);
        EXPECT_EQ(drive->getPrm(index, true), 0) << index;
        EXPECT_EQ(drive->getPrmMaxInt(index), 0) << index;
        juce::String text = "x";
        EXPECT_FALSE(drive->getPrmName(index, text)) << index;
        EXPECT_TRUE(text.isEmpty());
    }

    // Written straight to the module, past the wrapper, to show that the current step is read from
    // there.
    drive->getModule()->setParameter(0, 0.99f);
    EXPECT_EQ(drive->getPrm(0, false), 0) << "a switch is on only at 1.0";

    // Resetting must reach the wrapper's value and the module alike, otherwise the display and the
    // sound would differ.
    drive->initPrms();
    EXPECT_EQ(drive->getCurrentValue(1), drive->getDefaultValue(1));
    EXPECT_EQ(drive->getModule()->getParameter(1), drive->getDefaultValue(1));
}

TEST_F(TypeLibTest, TextsComeFromTheModule)
{
    // Asks the effect directly through its dispatcher, giving a reference text that does not
    // depend on the wrapper's own text methods.
    auto dispatch = [&](VstInt32 opcode, int index)
    {
        char text[256] = {};
        AEffect* effect = drive->getModule()->getAeffect();
        effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
        return juce::String(text);
    };
    juce::String name, suffix, disp, dispOf;
    ASSERT_TRUE(drive->getPrmName(2, name));
    EXPECT_EQ(name, "LOW");
    ASSERT_TRUE(drive->getPrmSuffix(2, suffix));
    EXPECT_EQ(suffix, "dB");
    ASSERT_TRUE(drive->getPrmDisp(2, disp));
    // The display line is put together from name, " : ", the module's value text and the suffix.
    EXPECT_EQ(disp, "LOW : " + dispatch(effGetParamDisplay, 2) + "dB");

    char text[256] = {};
    // Formats a value without setting it; the overload that takes a step must give the same text
    // while the parameter stays where it is.
    drive->getModule()->getParameterDisplayOf(2, 1.0f, text); // step 300 of 300
    ASSERT_TRUE(drive->getPrmDisp(2, 300, dispOf));
    EXPECT_EQ(dispOf, juce::String(text) + "dB");
}

TEST_F(TypeLibTest, ModulesGetTheirOwnInstancesBlockSizeAndRate)
{
    // Both wrappers use the same key but different owners. The checks on drive after the second
    // one is made show that its block size and rate are not overwritten by a shared instance.
    TestOwner small(64, 48000.0);
    TypeLib other("Drive_01", &small, true, false);
    ASSERT_TRUE(TypeLib::isDspValid(&other));
    EXPECT_EQ(other.getModule()->getBlockSize(), 64);
    EXPECT_EQ(other.getModule()->getSampleRate(), 48000.0f);
    EXPECT_EQ(drive->getModule()->getBlockSize(), 512);
    EXPECT_EQ(drive->getModule()->getSampleRate(), 44100.0f);
}

TEST_F(TypeLibTest, EffectRecordRoundTrip)
{
    // Uses parameter 1 and the last one, 6, so that a shift or cut in the value area would show.
    drive->setPrm(1, 100, true);
    drive->setPrm(6, 250, true);
    juce::MemoryBlock chunk;
    ASSERT_TRUE(drive->appendChunk(chunk));
    // The name area takes 640 bytes and 32 floats take 128, together 768.
    ASSERT_EQ(chunk.getSize(), 768u);
    const auto* bytes = static_cast<const unsigned char*>(chunk.getData());
    // Characters are stored in two bytes with the low byte first, so plain letters alternate with
    // zeros.
    EXPECT_EQ(bytes[0], 'D');
    EXPECT_EQ(bytes[1], 0);
    EXPECT_EQ(bytes[2], 'r');

    TypeLib copy(static_cast<const char*>(chunk.getData()), &owner, false);
    EXPECT_EQ(copy.getKey(), "Drive_01");
    ASSERT_TRUE(TypeLib::isDspValid(&copy));
    EXPECT_EQ(copy.getPrm(1, true), 100);
    EXPECT_EQ(copy.getPrm(6, false), 250);
    // Loaded values must not become the defaults, or a later reset would return to the saved
    // setting instead of the module's own.
    EXPECT_EQ(copy.getDefaultValue(1), drive->getDefaultValue(1)) << "defaults stay the module's own";
    juce::MemoryBlock again;
    copy.appendChunk(again);
    EXPECT_EQ(again, chunk);
}

// Builds a record by hand, so that tests can store names and values that the wrapper itself would
// not write. Names of up to 320 characters stay clear of the values at byte 640, and at most 32
// values fit. Slots that are not given stay 0.
std::vector<char> recordOf(const std::string& name, const std::vector<float>& values)
{
    std::vector<char> record(768, 0);
    for (size_t i = 0; i < name.size() && i < 384; ++i)
        record[2 * i] = name[i];
    for (size_t i = 0; i < values.size(); ++i)
        std::memcpy(record.data() + 640 + 4 * i, &values[i], 4);
    return record;
}

TEST_F(TypeLibTest, RecordOfAMissingModuleIsWrittenBackUnchanged)
{
    // NaN and 7.5 are no valid parameter values. With no module to apply them to, they are kept as
    // they are, so the settings are intact for a time when the module is available again.
    std::vector<float> values(32, 0.25f);
    values[3] = std::numeric_limits<float>::quiet_NaN();
    values[31] = 7.5f;
    const auto record = recordOf("Compressor", values);
    TypeLib item(record.data(), &owner, false);
    EXPECT_EQ(item.getKey(), "Compressor");
    EXPECT_FALSE(TypeLib::isDspValid(&item));
    juce::MemoryBlock chunk;
    item.appendChunk(chunk);
    ASSERT_EQ(chunk.getSize(), 768u);
    // Compares bytes and not floats, because NaN is unequal to itself.
    EXPECT_EQ(std::memcmp(chunk.getData(), record.data(), 768), 0) << "the user's settings survive a save";

    // A wrapper made by name without a module has nothing to keep.
    TypeLib named("Compressor", &owner, true, false);
    juce::MemoryBlock empty;
    named.appendChunk(empty);
    const auto* bytes = static_cast<const unsigned char*>(empty.getData());
    // Bytes 640 to 767 are the value area, which has to be zeroed and not left with arbitrary
    // content.
    for (int i = 640; i < 768; ++i)
        ASSERT_EQ(bytes[i], 0) << i;
}

// With a module present the values are checked on loading. NaN and infinity have no nearest valid
// value and become the module's default, whereas finite values are clamped: 5.0 to 1.0 and -1.0 to
// 0.0.
TEST_F(TypeLibTest, RecordValuesAreValidated)
{
    std::vector<float> values(32, 0.5f);
    values[1] = std::numeric_limits<float>::quiet_NaN();
    values[2] = std::numeric_limits<float>::infinity();
    values[3] = 5.0f;
    values[4] = -1.0f;
    const auto record = recordOf("Drive_01", values);
    TypeLib item(record.data(), &owner, false);
    ASSERT_TRUE(TypeLib::isDspValid(&item));
    EXPECT_EQ(item.getCurrentValue(1), item.getDefaultValue(1));
    EXPECT_EQ(item.getCurrentValue(2), item.getDefaultValue(2));
    EXPECT_EQ(item.getCurrentValue(3), 1.0f);
    EXPECT_EQ(item.getCurrentValue(4), 0.0f);
    EXPECT_EQ(item.getCurrentValue(5), 0.5f);
    // Checks the module itself as well, since a NaN there could spread into the audio.
    EXPECT_TRUE(std::isfinite(item.getModule()->getParameter(1)));
}

TEST_F(TypeLibTest, RecordNamesAreCutTranslatedAndConfined)
{
    // The key is what the wrapper reports after reading the name: an old key is replaced by its
    // present one, and 300 characters are cut to 255. A path keeps its text as key but must not
    // load anything from outside the resources.
    const struct
    {
        const char* name;
        std::string record;
        std::string key;
        bool module;
    } cases[] = {
        {"legacy key", "boss_mt2", "Drive_01", true},
        {"long name", std::string(300, 'n'), std::string(255, 'n'), false},
        {"path out of the resources", "../../tmp/x", "../../tmp/x", false},
    };
    for (const auto& c : cases)
    {
        const auto record = recordOf(c.record, {});
        TypeLib item(record.data(), &owner, false);
        EXPECT_EQ(item.getKey().toStdString(), c.key) << c.name;
        EXPECT_EQ(TypeLib::isDspValid(&item), c.module) << c.name;
    }
}

TEST_F(TypeLibTest, ClearingStateKeepsTheOnOffSwitch)
{
    // Both switch positions are tried, so a clear that left the effect always on or always off
    // would fail one of them.
    drive->setPrm(0, 1, true);
    drive->efx_buf_clear();
    EXPECT_EQ(drive->getModule()->getParameter(0), 1.0f);
    drive->setPrm(0, 0, true);
    drive->efx_buf_clear();
    EXPECT_EQ(drive->getModule()->getParameter(0), 0.0f);
}

TEST_F(TypeLibTest, ListenerModes)
{
    // Has to exist before the interface is requested: the cast below is valid just for the objects
    // this factory makes.
    GraphTest::RecordingFactory factory;
    auto* ui = static_cast<GraphTest::RecordingUI*>(drive->createUIOnDemand());
    ASSERT_NE(ui, nullptr);
    TypeListner* listener = drive->getListener();
    ASSERT_NE(listener, nullptr);
    EXPECT_EQ(listener->mode, 0);

    // In mode 0 the value is a pitch and goes to the owner unchanged.
    listener->CallBack(329.6f);
    EXPECT_EQ(owner.pitches, std::vector<float>{329.6f});

    // In this mode the value is a frequency, and the note number from 1 to 12 is left in result.
    // The tuner belongs to the owner, so without one the result stays 0.
    listener->mode = TypeListner::modeNoteOfFrequency;
    listener->CallBack(440.0f);
    EXPECT_EQ(listener->result, 0) << "no tuner: no note";
    owner.tuner = std::make_unique<TunerLib>();
    const std::pair<float, int> notes[] = {{440.0f, 10}, {261.63f, 1}, {82.41f, 5}, {493.88f, 12}};
    for (const auto& [hz, note] : notes)
    {
        listener->CallBack(hz);
        EXPECT_EQ(listener->result, note) << hz;
    }

    listener->mode = TypeListner::modeParameterChanged;
    // The parameter index arrives as a float and is truncated, so 3.7 means parameter 3. Both the
    // interface and the owner are told.
    listener->CallBack(3.7f);
    EXPECT_EQ(ui->updated, std::vector<int>{3});
    EXPECT_EQ(owner.updates, std::vector<int>{3});

    // An unknown mode must do nothing, so the count stays at the one update from before.
    listener->mode = 9;
    listener->CallBack(1.0f);
    EXPECT_EQ(owner.updates.size(), 1u);
}

TEST_F(TypeLibTest, DescriptionLinksAndControls)
{
    // Mixes valid entries with broken ones. Of the four links, those to 2 and 20 are kept, while
    // 99 is beyond the slots and the last names no parameter. It is written before the wrapper is
    // built, so that the wrapper can find it.
    GraphTest::writeDescription("Drive_02", R"(<EfxType>
  <Total><Width>200</Width><Thumb>none.png</Thumb><BkgdImg><Img></Img></BkgdImg></Total>
  <Ctrls>
    <Ctrl index="0" prm="0"><Type>PushKey</Type><Img>sw</Img>
      <SetWhenEdited>
        <WillSet><Prm>2</Prm><To>30</To></WillSet>
        <WillSet><Prm>99</Prm><To>1</To></WillSet>
        <WillSet><Prm>20</Prm><To>1</To></WillSet>
        <WillSet><To>2</To></WillSet>
      </SetWhenEdited></Ctrl>
    <Ctrl index="1" prm="3"><Type>Knob</Type><Img>knob</Img><Max>31</Max>
      <PosX>10</PosX><PosY>20</PosY><Width>30</Width><Height>40</Height>
      <CenterX>15</CenterX><CenterY>18</CenterY><InitWhenCtrlClick>1</InitWhenCtrlClick>
      <CollisionAreas>
        <CollisionArea shape="Circle"><Radius>12</Radius></CollisionArea>
        <CollisionArea shape="Rect"><Rect><X>1</X><Y>2</Y><Width>3</Width><Height>4</Height></Rect></CollisionArea>
      </CollisionAreas></Ctrl>
    <Ctrl index="2" prm="1" prm2="2"><Type>Slider</Type><SlWidth>5</SlWidth><SlHeight>6</SlHeight></Ctrl>
    <Ctrl index="3" prm="2"><Type>Wobble</Type></Ctrl>
    <Ctrl index="4" prm="40"><Type>Knob</Type></Ctrl>
    <Ctrl index="5" prm="2"></Ctrl>
    <Ctrl index="6" prm="-3"><Type>Knob</Type></Ctrl>
    <Ctrl index="7" prm="1" prm2="77"><Type>Led</Type><OnIfNotMin>1</OnIfNotMin></Ctrl>
  </Ctrls>
</EfxType>)");
    GraphTest::RecordingFactory factory;
    TypeLib item("Drive_02", &owner, true, true);
    ASSERT_TRUE(TypeLib::isDspValid(&item));
    ASSERT_NE(item.getDescription(), nullptr);
    EXPECT_EQ(item.getLinks().size(), 2u) << "links outside the 32 parameter slots are dropped";
    EXPECT_EQ(item.getBkgdImg(), nullptr) << "an empty background names no image";

    // Editing parameter 0 sets parameter 2 to step 30 as well.
    const int before = item.getPrm(2, true);
    // A link fires whatever the new value is, here 0, and passes the stored flag on to the linked
    // parameter.
    item.setPrm(0, 0, false);
    EXPECT_EQ(item.getPrm(2, false), 30);
    EXPECT_EQ(item.getPrm(2, true), before) << "not stored";
    item.setPrm(0, 1, true);
    EXPECT_EQ(item.getPrm(2, true), 30);
    EXPECT_EQ(item.getCurrentValue(20), 0.0f) << "the module has no parameter 20";

    // Set before the control is created, because the specification takes the current step along as
    // its value.
    item.setPrm(3, 77, true);
    std::unique_ptr<ItemControl> knob(item.createCtrl(1));
    ASSERT_NE(knob, nullptr);
    // Refers into the control, so knob has to stay alive while k is used.
    const CtrlSpec& k = static_cast<GraphTest::RecordingControl&>(*knob).desc;
    EXPECT_EQ(k.type, "Knob");
    EXPECT_EQ(k.key, "Drive_02");
    EXPECT_EQ(k.img, "knob");
    EXPECT_EQ(k.prm, 3);
    EXPECT_EQ(k.max, item.getPrmMaxInt(3));
    EXPECT_EQ(k.value, 77);
    // An untouched wrapper supplies the expected default, since parameter 3 of item now holds 77.
    TypeLib fresh("Drive_02", &owner, true, false);
    EXPECT_EQ(k.defaultStep, fresh.getPrm(3, true)) << "the step of the module's own value";
    // The last frame index is one below the Max of 31. The slider further down has no Max and gets
    // -1.
    EXPECT_EQ(k.frameMax, 30);
    EXPECT_FALSE(k.hasSub);
    EXPECT_EQ(std::vector<int>({k.x, k.y, k.width, k.height}), std::vector<int>({10, 20, 30, 40}));
    EXPECT_EQ(k.centreX, 15.0f);
    EXPECT_TRUE(k.initable);
    EXPECT_FALSE(k.subCtrl);
    // Stops the test before the list is indexed. A circle uses the radius and leaves the rectangle
    // at 0.
    ASSERT_EQ(k.collisions.size(), 2u);
    EXPECT_TRUE(k.collisions[0].circle);
    EXPECT_EQ(k.collisions[0].radius, 12);
    EXPECT_EQ(k.collisions[0].width, 0);
    EXPECT_FALSE(k.collisions[1].circle);
    EXPECT_EQ(std::vector<int>({k.collisions[1].x, k.collisions[1].y, k.collisions[1].width, k.collisions[1].height}),
              std::vector<int>({1, 2, 3, 4}));

    std::unique_ptr<ItemControl> slider(item.createCtrl(2));
    ASSERT_NE(slider, nullptr);
    const CtrlSpec& s = static_cast<GraphTest::RecordingControl&>(*slider).desc;
    EXPECT_TRUE(s.hasSub);
    EXPECT_EQ(s.subPrm, 2);
    // Still the step that the link from parameter 0 stored above.
    EXPECT_EQ(s.subValue, 30);
    EXPECT_EQ(s.subMax, 300);
    EXPECT_EQ(s.slWidth, 5);
    EXPECT_EQ(s.frameMax, -1);

    // An invalid second parameter costs the control just its sub value; the control itself is
    // still made.
    std::unique_ptr<ItemControl> led(item.createCtrl(7));
    ASSERT_NE(led, nullptr);
    EXPECT_TRUE(static_cast<GraphTest::RecordingControl&>(*led).desc.onIfNotMin);
    EXPECT_FALSE(static_cast<GraphTest::RecordingControl&>(*led).desc.hasSub) << "prm2 77 is no parameter";

    // No control results from an unknown type, a parameter of 40, a missing type, a negative
    // parameter or an index that the description does not contain.
    for (int index : {3, 4, 5, 6, 99})
        EXPECT_EQ(std::unique_ptr<ItemControl>(item.createCtrl(index)), nullptr) << index;
    GraphTest::removeDescription("Drive_02");
}
} // namespace
