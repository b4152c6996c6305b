/*
 * Tests the assignment model at two levels. Scratch models with a null controller check how pedal
 * values map onto steps, how the 1224-byte section reads and writes, and how the settings record
 * converts. Running instances then take pedal and switch events through send() and compare
 * parameters, latches, lamps, patch index and engine state. Since patch steps and lamp blinks
 * finish later on the message thread, such checks pump messages until the result shows. The last
 * fixture puts a recording device in the interface's place, so LED commands can be counted and
 * timed.
 */
#include "AssignerTestSupport.h"

#include "DeviceIds.h"
#include "FakeDevice.h"
#include "InstanceData.h"
#include "patch/PatchChunk.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

using namespace AssignerTest;

namespace
{
// Reads four bytes, lowest first, one at a time, so the result depends on neither the machine's
// byte order nor the alignment of the offset. There is no range check: offset + 4 must not exceed
// the block's size.
std::uint32_t word(const juce::MemoryBlock& b, std::size_t offset)
{
    const auto* p = static_cast<const std::uint8_t*>(b.getData()) + offset;
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 | (std::uint32_t)p[3] << 24;
}

// Counterpart of word(): it overwrites four bytes in place and never grows the block, so a test
// must plant its values before it cuts the section short.
void setWord(juce::MemoryBlock& b, std::size_t offset, std::uint32_t v)
{
    auto* p = static_cast<std::uint8_t*>(b.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = (std::uint8_t)(v >> (8 * i));
}

// Where slot s of control c of a machine lies in the section.
std::size_t recordAt(int machine, int control, int slot)
{
    // A control takes 16 header bytes plus five records of 24, which makes 136. Seven controls of
    // machine 1 fill 952 bytes, and the two of machine 0 follow up to 1224. Control 3, slot 2 of
    // machine 1 lies at 0 + 408 + 16 + 24 = 448. Slots count from 1; slot 0 would land in or
    // before the header.
    return (machine == 1 ? 0u : 952u) + 136u * (std::size_t)control + 16u + 24u * (std::size_t)(slot - 1);
}

// One 24-byte slot record as raw words, so that negative or unknown values can be compared exactly
// as they are stored. The members stand in storage order because recordOf() fills them by
// position.
struct Record
{
    std::uint32_t target, parameter, stepMin, stepMax, type, reserved;
    bool operator==(const Record& o) const
    {
        return target == o.target && parameter == o.parameter && stepMin == o.stepMin && stepMax == o.stepMax &&
               type == o.type && reserved == o.reserved;
    }
};

Record recordOf(const juce::MemoryBlock& b, std::size_t at)
{
    return {word(b, at), word(b, at + 4), word(b, at + 8), word(b, at + 12), word(b, at + 16), word(b, at + 20)};
}

// A slot with an integer range 0..high, as a target would give it.
AssignInfo slotWithRange(int high, int stepMin, int stepMax, bool tap = false)
{
    // The slot has no target, so the range is set by hand. UpdateParamFromStep() has to come last:
    // it works out valueMin and valueMax from the steps and intHigh set above it.
    AssignInfo info;
    info.paramType = tap ? AssignInfo::typeTap : AssignInfo::typeEffect;
    info.tap = tap;
    info.intHigh = high;
    info.stepMin = stepMin;
    info.stepMax = stepMax;
    info.UpdateParamFromStep();
    return info;
}

struct PedalCase
{
    int stepMin, stepMax, high, pedal, expected;
};

TEST(AssignInfoTest, PedalValuesMapOntoTheStepRange)
{
    // Steps run from 0 to 52 across the range and the pedal from 0 to 127. Pedal 64 on 0..100
    // gives 64 * 100 / 127 = 50.4, hence 50; with the steps reversed, 63 gives 100 - 49.6, again
    // 50. The rows with a range of 0..1 pin the rounding: 63 / 127 is just under a half and gives
    // 0, 64 / 127 just over and gives 1.
    const PedalCase cases[] = {{0, 52, 100, 0, 0},
                               {0, 52, 100, 127, 100},
                               {0, 52, 100, 64, 50},
                               {52, 0, 100, 0, 100},
                               {52, 0, 100, 127, 0},
                               {52, 0, 100, 63, 50},
                               {0, 26, 100, 127, 50},
                               {26, 52, 100, 0, 50},
                               {0, 52, 1, 63, 0},
                               {0, 52, 1, 64, 1},
                               {0, 52, 300, 127, 300},
                               // Values from outside 0..127 are taken as the nearest end.
                               {0, 52, 100, 200, 100},
                               {0, 52, 100, -5, 0},
                               {52, 0, 100, 500, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "steps " << c.stepMin << ".." << c.stepMax << " of " << c.high << ", pedal "
                                        << c.pedal);
        EXPECT_EQ(slotWithRange(c.high, c.stepMin, c.stepMax).GetValueMinMaxByValue(c.pedal), c.expected);
    }
    // Step 26 is half of 52, so the upper value is half of 100.
    EXPECT_EQ(slotWithRange(100, 0, 26).valueMax, 50);

    auto info = slotWithRange(100, 0, 52);
    // The setters return the parameter value that belongs to the step, not the step itself. The
    // refused 53 therefore reports the unchanged 100, and step 13 reports 13 / 52 of 100 = 25.
    EXPECT_EQ(info.SetStepMax(53), 100) << "a step beyond 52 changes nothing";
    EXPECT_EQ(info.SetStepMin(13), 25);
    EXPECT_EQ(info.GetValueMinMaxBySwitch(true), 100);
    EXPECT_EQ(info.GetValueMinMaxBySwitch(false), 25);
    EXPECT_EQ(slotWithRange(100, 0, 52, true).GetValueMinMaxBySwitch(true), 0) << "a tap sends no value";
}

TEST(AssignInfoTest, TheEmptySectionAndAnEmptiedSlot)
{
    Assigner scratch(nullptr);
    juce::MemoryBlock section;
    scratch.patchSettingOutput(section);
    ASSERT_EQ(section.getSize(), 1224u);
    juce::MemoryBlock reference;
    // The patch code has its own writer for an empty section. Both must agree byte for byte, or a
    // patch without assignments would differ depending on which one wrote it.
    PatchChunk::appendEmptyAssignerSection(reference);
    EXPECT_EQ(section, reference);
    for (int m = 0; m <= 1; ++m)
        for (int c = 0; c < (m == 1 ? 7 : 2); ++c)
        {
            // recordAt() points behind the header, so stepping back 16 bytes from slot 1 gives the
            // start of the control.
            const std::size_t header = recordAt(m, c, 1) - 16;
            for (std::size_t i = 0; i < 16; ++i)
                EXPECT_EQ(static_cast<const std::uint8_t*>(section.getData())[header + i], 0);
            // A slot that was never used holds zeros, even for its upper step, and the all-ones
            // type word alone marks it as empty. This differs from a slot that ResetAssign() has
            // emptied, which is checked below.
            for (int s = 1; s <= 5; ++s)
                EXPECT_EQ(recordOf(section, recordAt(m, c, s)), (Record{0, 0, 0, 0, 0xFFFFFFFFu, 0}))
                    << m << " " << c << " " << s;
        }

    // An emptied slot is written as no target, the full range and no type.
    scratch.GetAssignInfoOf(1, 3, 2)->ResetAssign();
    juce::MemoryBlock after;
    scratch.patchSettingOutput(after);
    EXPECT_EQ(recordOf(after, recordAt(1, 3, 2)), (Record{0xFFFFFFFFu, 0, 0, 52, 0xFFFFFFFFu, 0}));
}

TEST(AssignInfoTest, ShortOrHostileSectionsReadSafely)
{
    Assigner scratch(nullptr);
    juce::MemoryBlock section;
    scratch.patchSettingOutput(section);
    // Slot 1 of the pedal gets a valid type and target but impossible steps: as signed numbers one
    // is far above 52 and the other negative. They must be clamped to 52 and 0, which leaves a
    // valid reversed range, while the assignment itself survives.
    setWord(section, recordAt(1, 0, 1) + 0, 2);
    setWord(section, recordAt(1, 0, 1) + 8, 0x7FFFFFFF);
    setWord(section, recordAt(1, 0, 1) + 12, 0x80000000u);
    setWord(section, recordAt(1, 0, 1) + 16, 768);
    setWord(section, recordAt(1, 2, 1) + 16, 769);
    setWord(section, recordAt(1, 3, 1) + 16, 12345);
    // The cut falls at 952 + 16 + 48 + 10 = 1026 bytes. Slot 3 keeps its target, its parameter and
    // half of its lower step but loses its type word; slots 4 and 5 and the whole of control 1 are
    // gone.
    section.setSize(recordAt(0, 0, 3) + 10); // cut inside a record of the first interface

    scratch.patchSettingInput(section);
    const auto* pedal = scratch.GetAssignInfoOf(1, 0, 1);
    EXPECT_EQ(pedal->paramType, AssignInfo::typeEffect);
    EXPECT_EQ(pedal->targetIndex, 2);
    EXPECT_EQ(pedal->stepMin, 52) << "steps stay within the range";
    EXPECT_EQ(pedal->stepMax, 0);
    EXPECT_TRUE(scratch.GetAssignInfoOf(1, 2, 1)->tap);
    EXPECT_FALSE(scratch.GetAssignInfoOf(1, 3, 1)->isAssigned()) << "a type word that names no type";
    // The missing bytes read as zeros, which are no assignment either.
    for (int s = 3; s <= 5; ++s)
        EXPECT_FALSE(scratch.GetAssignInfoOf(0, 0, s)->isAssigned()) << s;
    EXPECT_FALSE(scratch.GetAssignInfoOf(0, 1, 1)->isAssigned());

    juce::MemoryBlock written;
    scratch.patchSettingOutput(written);
    // Writing does not give back the bytes that were read: the clamped steps are stored, and the
    // unknown type 12345 becomes the empty type.
    EXPECT_EQ(recordOf(written, recordAt(1, 0, 1)), (Record{2, 0, 52, 0, 768, 0}));
    EXPECT_EQ(recordOf(written, recordAt(1, 3, 1)).type, 0xFFFFFFFFu);
}

TEST(AssignInfoTest, GlobalFunctionsFromAndToTheSettings)
{
    // The record mixes valid functions, values outside the range and an extra value on a function
    // that takes none, so one pass through the model shows each kind of correction.
    InstanceData_Assigner record;
    record.GS_Assign1 = 1;
    record.GS_Assign2 = 5;
    record.GS_Assign2ex = 77;
    record.GS_Assign3 = 6;
    record.GS_Assign3ex = 12; // only PATCH keeps its extra value
    record.GS_Assign4 = 9;    // outside 1..7 reads as NO ASSIGN
    record.GS_Assign5 = -3;
    record.GS_AssignQ7v = 7;
    record.Enable = true;

    Assigner scratch(nullptr);
    scratch.globalSettingInput(record);
    EXPECT_TRUE(scratch.isGlobalEnabled());
    struct Expected
    {
        int number, function, extra;
        const char *name, *label;
    };
    // Function 8 stands for no assignment, and an extra of -1 for no extra value. Switch 2 keeps
    // its 77 because its function is PATCH, while the 12 given to switch 3 is dropped.
    const Expected expected[] = {{1, 1, -1, "SWITCH 1", "NEXT PATCH"},
                                 {2, 5, 77, "SWITCH 2", "PATCH"},
                                 {3, 6, -1, "SWITCH 3", "BYPASS"},
                                 {4, 8, -1, "SWITCH 4", "NO ASSIGN"},
                                 {5, 8, -1, "SWITCH 5", "NO ASSIGN"}};
    for (const auto& e : expected)
    {
        const auto* gs = scratch.GetGSInfoOf(1, e.number);
        ASSERT_NE(gs, nullptr);
        EXPECT_EQ(gs->switchNumber, e.number);
        EXPECT_EQ(gs->GetValue(), e.function) << e.number;
        EXPECT_EQ(gs->GetValueEx(), e.extra) << e.number;
        EXPECT_EQ(gs->name, e.name);
        EXPECT_EQ(GlobalSettingInfo::label(gs->GetValue()), e.label);
    }
    EXPECT_EQ(scratch.GetGSInfoOf(0, 0)->name, "EXT SWITCH");
    EXPECT_EQ(scratch.GetGSInfoOf(0, 0)->GetValue(), 7);
    // Switch 0 of the second interface is the pedal's own switch, which has no global function.
    // Like switch 6 and machine 2 it yields null, so callers must check the pointer before they
    // use it.
    EXPECT_EQ(scratch.GetGSInfoOf(1, 0), nullptr);
    EXPECT_EQ(scratch.GetGSInfoOf(1, 6), nullptr);
    EXPECT_EQ(scratch.GetGSInfoOf(2, 1), nullptr);

    InstanceData_Assigner out;
    scratch.globalSettingOutput(out);
    EXPECT_EQ(out.GS_Assign1, 1);
    EXPECT_EQ(out.GS_Assign2, 5);
    EXPECT_EQ(out.GS_Assign2ex, 77);
    EXPECT_EQ(out.GS_Assign3, 6);
    // The corrected values are what gets written: the dropped 12 comes back as -1, and the 9 and
    // the -3 both come back as 8.
    EXPECT_EQ(out.GS_Assign3ex, -1);
    EXPECT_EQ(out.GS_Assign4, 8);
    EXPECT_EQ(out.GS_Assign5, 8);
    EXPECT_EQ(out.GS_AssignQ7v, 7);
    EXPECT_EQ(out.GS_AssignQ7vex, -1);
    EXPECT_TRUE(out.Enable);
}

// -- with a running instance ----------------------------------------------------

class AssignerModelTest : public AssignerInstance
{
};

TEST_F(AssignerModelTest, APedalMovesItsParametersThroughTheirRanges)
{
    prepare();
    loadChain({"Drive_01", "AmpMdl"});
    TypeLib* drive = item(0);
    // The second argument of item() picks a part of an amp model; in these tests 1 is the amp, 2
    // the cabinet and 3 the microphone.
    TypeLib* amp = item(1, 1);
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(amp, nullptr);
    const int driveMax = drive->getPrmMaxInt(1);
    const int ampMax = amp->getPrmMaxInt(0);
    ASSERT_GT(driveMax, 0);
    ASSERT_GT(ampMax, 0);

    auto& a = assigner();
    a.SetNewAssign(drive, 1, false, 0, 1, 1);
    a.SetNewAssign(amp, 0, false, 0, 2, 1);
    // A lower step of 52 with an upper step of 0 reverses the range, so one pedal movement raises
    // the drive's parameter and lowers the amp's.
    a.SetStepMin(0, 2, 52, 1);
    a.SetStepMax(0, 2, 0, 1);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 1)->paramType, AssignInfo::typeEffect);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 2)->paramType, AssignInfo::typeAmp);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 2)->targetIndex, 1) << "a part of an amp model is found by the model's index";

    // The same parameter twice on one control, and a tap on a pedal, are not taken.
    a.SetNewAssign(drive, 1, false, 0, 3, 1);
    a.SetNewAssign(drive, 1, true, 0, 4, 1);
    // A refused assignment leaves its slot empty and reports nothing, so the test has to look at
    // the slot itself.
    EXPECT_FALSE(a.GetAssignInfoOf(1, 0, 3)->isAssigned());
    EXPECT_FALSE(a.GetAssignInfoOf(1, 0, 4)->isAssigned());

    send(VendorIO::kReqSecondPedal, 0, 127);
    EXPECT_EQ(drive->getPrm(1, true), driveMax);
    EXPECT_EQ(amp->getPrm(0, true), 0) << "the reversed range runs backwards";
    send(VendorIO::kReqSecondPedal, 0, 0);
    EXPECT_EQ(drive->getPrm(1, true), 0);
    EXPECT_EQ(amp->getPrm(0, true), ampMax);
    EXPECT_TRUE(dsp->isEdited());

    // The first interface's pedal has assignments of its own.
    send(VendorIO::kReqFirstPedal, 0, 127);
    EXPECT_EQ(drive->getPrm(1, true), 0);
}

TEST_F(AssignerModelTest, CabinetAndMicrophoneAssignmentsStayApartThroughTheChunk)
{
    prepare();
    loadChain({"Drive_01", "AmpMdl"});
    TypeLib* cabinet = item(1, 2);
    TypeLib* mic = item(1, 3);
    ASSERT_NE(cabinet, nullptr);
    ASSERT_NE(mic, nullptr);
    // The cabinet has no parameters of its own; its assignment names the
    // index of one the microphone has, so a slot that lands on the wrong
    // part shows.
    int micParam = -1;
    // Takes the first microphone parameter with a maximum of 4 or more. Half of such a range is at
    // least 2, so a half-range pedal value that reached the microphone by mistake could not be
    // taken for 0.
    for (int p = 0; p < mic->getPrmNum() && micParam < 0; ++p)
        if (mic->getPrmMaxInt(p) >= 4)
            micParam = p;
    ASSERT_GE(micParam, 0);

    auto& a = assigner();
    a.SetNewAssign(cabinet, micParam, false, 0, 1, 1);
    a.SetNewAssign(mic, micParam, false, 2, 1, 1);
    // Control 4 is switch 3: control 0 is the pedal, 1 its switch, and switches 1 to 5 are
    // controls 2 to 6.
    a.SetNewAssign(item(0), 2, true, 4, 5, 1);
    a.SetStepMax(0, 1, 26, 1);

    juce::MemoryBlock chunk;
    ASSERT_TRUE(dsp->getCurrentPatch()->getBuf(chunk, &a));
    // The assigner section begins directly behind the chunk's header, so it can be cut out by
    // position alone.
    const auto* body = static_cast<const char*>(chunk.getData()) + PatchChunk::headerLength;
    const juce::MemoryBlock section(body, 1224);
    // Both parts carry target index 1, the model's place in the chain. The type word alone tells
    // them apart: 513 for the cabinet and 512 for the microphone. The tap record carries 769.
    EXPECT_EQ(recordOf(section, recordAt(1, 0, 1)), (Record{1, (std::uint32_t)micParam, 0, 26, 513, 0}));
    EXPECT_EQ(recordOf(section, recordAt(1, 2, 1)), (Record{1, (std::uint32_t)micParam, 0, 52, 512, 0}));
    EXPECT_EQ(recordOf(section, recordAt(1, 4, 5)), (Record{0, 2, 0, 52, 769, 0}));

    // Read back into the patch: every slot finds its own part again.
    a.patchSettingClear();
    ASSERT_TRUE(dsp->getCurrentPatch()->setBuf(chunk));
    ASSERT_TRUE(dsp->getCurrentPatch()->execBuf(&a));
    // The parts are fetched again because reading a chunk may rebuild the chain; pointers taken
    // before it must not be used for the comparison.
    cabinet = item(1, 2);
    mic = item(1, 3);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 1)->target, cabinet);
    EXPECT_EQ(a.GetAssignInfoOf(1, 2, 1)->target, mic);
    EXPECT_EQ(a.GetAssignInfoOf(1, 4, 5)->paramName, "TAP");
    EXPECT_TRUE(a.GetAssignInfoOf(1, 4, 5)->tap);
    juce::MemoryBlock again;
    ASSERT_TRUE(dsp->getCurrentPatch()->getBuf(again, &a));
    EXPECT_EQ(juce::MemoryBlock(static_cast<const char*>(again.getData()) + PatchChunk::headerLength, 1224), section);

    // The parameter starts at 0. If the pedal's assignment, with its upper step of 26, reached the
    // microphone, 127 would move it to half its range.
    mic->setPrm(micParam, 0, true);
    send(VendorIO::kReqSecondPedal, 0, 127);
    EXPECT_EQ(mic->getPrm(micParam, true), 0) << "the cabinet's assignment reached the microphone";
    // Event index 0 is switch 1, which is control 2, the one that holds the microphone's
    // assignment.
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    EXPECT_EQ(mic->getPrm(micParam, true), mic->getPrmMaxInt(micParam));

    // A record that holds the shared word for a cabinet or microphone reads
    // as the microphone.
    juce::MemoryBlock shared = section;
    setWord(shared, recordAt(1, 0, 1) + 16, 512);
    a.patchSettingInput(shared);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 1)->target, mic);
}

// One press of switch 1: the function and its extra value, the bank and slot it starts from, and
// the bank and slot it must reach.
struct GlobalCase
{
    const char* name;
    int function, extra, startBank, startSlot, bank, slot;
};

TEST_F(AssignerModelTest, PatchAndBankFunctionsStepAndWrap)
{
    prepare(3);
    // Patch steps wrap inside their bank: slot 127 goes on to slot 0 of the same bank. Bank steps
    // wrap over the three prepared banks and land on slot 0 whatever slot was current. PATCH
    // changes the slot and stays in the bank.
    const GlobalCase cases[] = {{"NEXT PATCH", 1, -1, 0, 5, 0, 6},        {"NEXT PATCH at 127", 1, -1, 0, 127, 0, 0},
                                {"PREV PATCH at 0", 2, -1, 0, 0, 0, 127}, {"PREV PATCH", 2, -1, 1, 9, 1, 8},
                                {"NEXT BANK", 3, -1, 1, 9, 2, 0},         {"NEXT BANK at the last", 3, -1, 2, 4, 0, 0},
                                {"PREV BANK at 0", 4, -1, 0, 4, 2, 0},    {"PATCH", 5, 42, 1, 3, 1, 42}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Call 44 selects a bank and slot directly and answers -1 on success, so each row starts
        // from its own place whatever the row before left behind.
        ASSERT_EQ(controller().DirectCall(44, c.startBank, c.startSlot, 0, nullptr), -1);
        ASSERT_EQ(dsp->getPatchIndex(), c.startSlot);
        setFunctions({{c.function, c.extra}}, {8, -1}, true);
        send(VendorIO::kReqSecondFootSwitch, 0, 127);
        // The release must do nothing. If it stepped as well, NEXT PATCH from slot 5 would end on
        // 7 and not on 6.
        send(VendorIO::kReqSecondFootSwitch, 0, 0);
        EXPECT_TRUE(pumpUntil(
            [&] { return dsp->getPatchManager().bankGetCurrentIndex() == c.bank && dsp->getPatchIndex() == c.slot; }))
            << "bank " << dsp->getPatchManager().bankGetCurrentIndex() << " slot " << dsp->getPatchIndex();
    }

    // With the functions disabled the switch acts through its assignments.
    setFunctions({{1, -1}}, {8, -1}, false);
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    ProcessorTest::pump(30);
    // Slot 42 is left over from the last row of the table, so a new last row changes the number
    // expected here.
    EXPECT_EQ(dsp->getPatchIndex(), 42);
}

TEST_F(AssignerModelTest, BankStepsWithoutBanksDoNothing)
{
    // Initialises the instance without prepare(), so the patch manager has no banks. A bank step
    // then has no index to wrap to and must leave the slot at 0.
    ASSERT_TRUE(dsp->_initIfNot());
    ASSERT_TRUE(dsp->getPatchManager().bankGetList().isEmpty());
    EXPECT_NE(assigner().GetAssignInfoOf(1, 6, 5), nullptr) << "every place exists though no patch was read";
    setFunctions({{3, -1}, {4, -1}}, {8, -1}, true);
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    ProcessorTest::pump(30);
    EXPECT_EQ(dsp->getPatchIndex(), 0);
}

TEST_F(AssignerModelTest, BypassAndMuteLatchAndReleaseEachOther)
{
    prepare();
    auto& a = assigner();
    setFunctions({{6, -1}, {7, -1}, {8, -1}, {8, -1}, {8, -1}}, {6, -1}, true);
    // Call 64 returns the engine's state: 0 for normal, 1 for bypass, 2 for mute. It is one value,
    // so bypass and mute can never hold together.
    auto bypass = [this] { return controller().DirectCall(64, 0, 0, 0, nullptr); };

    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    EXPECT_EQ(bypass(), 1);
    EXPECT_TRUE(a.IsSwitchPushed(1, 1));
    EXPECT_TRUE(a.GetLedStatus(1, 1));
    send(VendorIO::kReqSecondFootSwitch, 0, 0);
    EXPECT_TRUE(a.GetLedStatus(1, 1)) << "a release leaves a bypass lamp";

    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    EXPECT_EQ(bypass(), 2);
    EXPECT_FALSE(a.IsSwitchPushed(1, 1)) << "mute unlatches bypass";
    EXPECT_FALSE(a.GetLedStatus(1, 1));
    EXPECT_TRUE(a.GetLedStatus(1, 2));
    // No release was sent since the last press. Each value of 127 counts as a press and turns the
    // latch over, so this one switches mute off.
    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    EXPECT_EQ(bypass(), 0);
    EXPECT_FALSE(a.GetLedStatus(1, 2));

    // The first interface's switch toggles against the engine's state.
    send(VendorIO::kReqFirstFootSwitch, 0, 127);
    EXPECT_EQ(bypass(), 1);
    send(VendorIO::kReqFirstFootSwitch, 0, 127);
    EXPECT_EQ(bypass(), 0);
    // Sets mute in the engine without any switch. A press of the bypass switch must then turn to
    // bypass and not to normal, as only an active bypass is switched off by it.
    controller().DirectCall(63, 2, 0, 0, nullptr);
    send(VendorIO::kReqFirstFootSwitch, 0, 127);
    EXPECT_EQ(bypass(), 1);

    // Giving bypass to switch 3 takes it from switch 1.
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    ASSERT_TRUE(a.GetLedStatus(1, 1));
    // Starts at a value that neither call below returns, so the checks also show that the argument
    // is written each time, with -1 when no switch lost its function.
    int cleared = 0;
    a.SetNewGlobalSetting(1, 3, 6, -1, cleared);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(a.GetGSInfoOf(1, 1)->GetValue(), 8);
    EXPECT_EQ(a.GetGSInfoOf(1, 3)->GetValue(), 6);
    EXPECT_FALSE(a.IsSwitchPushed(1, 1));
    EXPECT_FALSE(a.GetLedStatus(1, 1));
    // PATCH may sit on several switches at once, so nothing is taken from another one.
    a.SetNewGlobalSetting(1, 4, 5, 9, cleared);
    EXPECT_EQ(cleared, -1);
    EXPECT_EQ(a.GetGSInfoOf(1, 4)->GetValueEx(), 9);
}

TEST_F(AssignerModelTest, SwitchesLatchTheirAssignmentsAndLamps)
{
    prepare();
    loadChain({"Drive_01", "AmpMdl"});
    auto& a = assigner();
    TypeLib* drive = item(0);
    const int max = drive->getPrmMaxInt(1);
    a.SetNewAssign(drive, 1, false, 3, 1, 1); // switch 2
    a.SetStepMin(3, 1, 13, 1);
    // Step 13 is a quarter of the range. The value is read from the model because the rounding
    // depends on the parameter's own maximum.
    const int low = a.GetAssignInfoOf(1, 3, 1)->valueMin;

    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    EXPECT_EQ(drive->getPrm(1, true), max);
    EXPECT_TRUE(a.GetLedStatus(1, 2));
    send(VendorIO::kReqSecondFootSwitch, 1, 0);
    EXPECT_EQ(drive->getPrm(1, true), max) << "a release sends nothing";
    EXPECT_TRUE(a.GetLedStatus(1, 2));
    // The second press unlatches the switch and sends the lower end of the range, which is not 0
    // here.
    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    EXPECT_EQ(drive->getPrm(1, true), low);
    EXPECT_FALSE(a.GetLedStatus(1, 2));

    // A switch without assignments keeps its lamp dark; deleting the first
    // assignment puts out the lamp of a latched switch.
    send(VendorIO::kReqSecondFootSwitch, 2, 127);
    EXPECT_FALSE(a.GetLedStatus(1, 3));
    send(VendorIO::kReqSecondFootSwitch, 1, 127);
    ASSERT_TRUE(a.GetLedStatus(1, 2));
    // The switch is still latched at this point. Without the reset its lamp would stay lit for a
    // switch that no longer acts on anything.
    a.DeleteAssign(3, 1, 1);
    EXPECT_FALSE(a.IsSwitchPushed(2, 1));
    EXPECT_FALSE(a.GetLedStatus(1, 2));

    // Switch numbers and indexes outside the interfaces are ignored.
    send(VendorIO::kReqSecondFootSwitch, 5, 127);
    send(VendorIO::kReqSecondPedalSwitch, 1, 127);
    send(VendorIO::kReqFirstFootSwitch, 1, 127);
    // ExecSwitch() is also called directly, past the event conversion in SendControl(), so it has
    // to check the machine and switch number itself.
    a.ExecSwitch(1, 6, 127);
    a.ExecSwitch(3, 0, 127);
    // The state array has six entries, 0 to 5; asking for switch 6 must answer false and not read
    // past its end.
    EXPECT_FALSE(a.IsSwitchPushed(6, 1));
    EXPECT_EQ(a.GetAssignInfoOf(1, 7, 1), nullptr);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 6), nullptr);
}

struct SourceCase
{
    bool midiEnabled;
    int source;
    bool acts;
};

TEST_F(AssignerModelTest, MidiFlagChoosesBetweenInterfaceAndMidiWhileAutomationAlwaysActs)
{
    prepare();
    loadChain({"Drive_01"});
    TypeLib* drive = item(0);
    const int max = drive->getPrmMaxInt(1);
    auto& a = assigner();
    a.SetNewAssign(drive, 1, false, 0, 1, 1);
    // Audio has to be prepared before processBlock() can carry the MIDI events below.
    dsp->prepareToPlay(44100.0, 64);

    // Each source through its own entry: the interface's events, MIDI in the
    // host's block, and a host parameter.
    auto arrive = [&](int source, int value)
    {
        if (source == Assigner::extCtrlDevice)
        {
            VendorIO::KPMRequest r{VendorIO::kReqSecondPedal, 0, value};
            controller().outerControlReceived(&r);
        }
        else if (source == Assigner::extCtrlMidi)
        {
            juce::AudioBuffer<float> block(2, 64);
            block.clear();
            juce::MidiBuffer midi;
            midi.addEvent(juce::MidiMessage::controllerEvent(1, 11, value), 10);
            dsp->processBlock(block, midi);
        }
        else
            dsp->setHostParameter(8, (float)value / 127.0f);
        // All three entries only queue their event for the message thread. Without this call the
        // parameter would still be unchanged when it is checked.
        controller().deliverPending();
    };

    // The MIDI flag makes the interface and MIDI exclude each other, while automation acts under
    // either setting.
    const SourceCase cases[] = {{false, Assigner::extCtrlDevice, true},     {false, Assigner::extCtrlMidi, false},
                                {false, Assigner::extCtrlAutomation, true}, {true, Assigner::extCtrlDevice, false},
                                {true, Assigner::extCtrlMidi, true},        {true, Assigner::extCtrlAutomation, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "MIDI " << c.midiEnabled << ", source " << c.source);
        // The model offers a toggle and no setter, so the current flag is compared first.
        if (a.isMidiEnabled() != c.midiEnabled)
            a.ChangeEnableMidi();
        // Back to 0 first, or the maximum reached in an earlier row would pass for a reaction in
        // this one.
        drive->setPrm(1, 0, true);
        arrive(c.source, 127);
        EXPECT_EQ(drive->getPrm(1, true), c.acts ? max : 0);
        // The interface's and MIDI's values are shown to the host as its
        // pedal parameter.
        if (c.acts && c.source != Assigner::extCtrlAutomation)
        {
            EXPECT_EQ(dsp->getHostParameter(8), 1.0f);
        }
        // Returns the host's value to 0 and delivers that event at once, so a 1.0 seen in the next
        // row must come from that row and no late 0 can overwrite it.
        dsp->setHostParameter(8, 0.0f);
        controller().deliverPending();
    }

    // Not the current instance: nothing acts.
    a.ChangedCurrentInst(0);
    drive->setPrm(1, 0, true);
    // Automation is the source that acted under both MIDI settings, so if it is ignored now, the
    // reason is that the instance is not current.
    arrive(Assigner::extCtrlAutomation, 127);
    EXPECT_EQ(drive->getPrm(1, true), 0);
}

TEST_F(AssignerModelTest, PatchChangesKeepOnlyBypassMuteAndTheSelectingPatchSwitch)
{
    prepare();
    auto& a = assigner();
    // Switches 2 and 3 both ask for slot 7 and switch 4 for slot 9. Switch 5 has no function and
    // therefore latches through its assignment.
    setFunctions({{6, -1}, {5, 7}, {5, 7}, {5, 9}, {8, -1}}, {8, -1}, true);
    loadChain({"Drive_01"});
    a.SetNewAssign(item(0), 1, false, 6, 1, 1); // switch 5 through an assignment

    send(VendorIO::kReqSecondFootSwitch, 4, 127);
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    ASSERT_TRUE(a.GetLedStatus(1, 5));
    send(VendorIO::kReqSecondFootSwitch, 1, 127); // PATCH 7
    // The lamps change with the press itself, before the patch has been read. All PATCH switches
    // light or go dark by comparing their slot with the one asked for.
    EXPECT_TRUE(a.GetLedStatus(1, 2));
    EXPECT_TRUE(a.GetLedStatus(1, 3)) << "another PATCH switch of the same slot";
    EXPECT_FALSE(a.GetLedStatus(1, 4));
    ASSERT_TRUE(pumpUntil([&] { return dsp->getPatchIndex() == 7; }));

    EXPECT_TRUE(a.IsSwitchPushed(1, 1));
    EXPECT_TRUE(a.GetLedStatus(1, 1)) << "bypass";
    EXPECT_TRUE(a.IsSwitchPushed(2, 1));
    EXPECT_TRUE(a.GetLedStatus(1, 2)) << "the PATCH switch that asked";
    EXPECT_FALSE(a.IsSwitchPushed(5, 1));
    EXPECT_FALSE(a.GetLedStatus(1, 5)) << "a switch of the patch that went";

    // A patch change asked for otherwise resets every switch.
    ASSERT_EQ(controller().DirectCall(44, 0, 3, 0, nullptr), -1);
    for (int n = 1; n <= 5; ++n)
    {
        EXPECT_FALSE(a.IsSwitchPushed(n, 1)) << n;
        EXPECT_FALSE(a.GetLedStatus(1, n)) << n;
    }

    // A new patch keeps the PATCH switch of the current slot while the
    // functions are in use.
    int cleared = 0;
    // Slot 3 is the current slot, so pressing this switch loads nothing but still latches and
    // lights it.
    a.SetNewGlobalSetting(1, 4, 5, 3, cleared);
    send(VendorIO::kReqSecondFootSwitch, 3, 127); // already current: nothing is read
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    ASSERT_TRUE(a.GetLedStatus(1, 4));
    // Call 56 puts a new patch into the current slot. The slot stays 3, so the latch of switch 4
    // still tells the truth and is kept, as is bypass.
    controller().DirectCall(56, 0, 0, 0, nullptr);
    EXPECT_TRUE(a.GetLedStatus(1, 4));
    EXPECT_TRUE(a.GetLedStatus(1, 1));
}

TEST_F(AssignerModelTest, AssignmentsFollowTheirEffectAcrossTheFloor)
{
    prepare();
    loadChain({"Drive_01", "DelayFx_02", "AmpMdl"});
    auto& a = assigner();
    TypeLib* delay = item(1);
    TypeLib* drive = item(0);
    a.SetNewAssign(delay, 0, false, 0, 1, 1);
    a.SetNewAssign(drive, 0, false, 0, 2, 1);
    a.SetNewAssign(item(2, 2), 0, false, 0, 3, 1);

    // Drive and delay change places. Assignments hold on to their targets, so the stored indexes
    // are worked out again: 1 becomes 0 for the delay, 0 becomes 1 for the drive, and the amp
    // model stays at 2.
    ASSERT_EQ(controller().DirectCall(14, 0, 1, 0, nullptr), -1); // the delay goes first
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 1)->targetIndex, 0);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 2)->targetIndex, 1);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 3)->targetIndex, 2);

    // Deleting the first effect empties the delay's slot and moves the others down by one, the
    // drive to 0 and the amp model to 1.
    controller().DirectCall(13, 0, 0, 0, nullptr);
    EXPECT_FALSE(a.GetAssignInfoOf(1, 0, 1)->isAssigned()) << "its effect was deleted";
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 2)->targetIndex, 0);
    EXPECT_EQ(a.GetAssignInfoOf(1, 0, 3)->targetIndex, 1);

    // The amp model has to be made current first, because the next call removes a part from the
    // current one. The model stays in the chain, yet the assignment goes, since its target was the
    // cabinet.
    ASSERT_EQ(controller().DirectCall(15, 1, 0, 0, nullptr), -1);
    controller().DirectCall(8, 2, 0, 0, nullptr); // the current amp model's cabinet goes
    EXPECT_FALSE(a.GetAssignInfoOf(1, 0, 3)->isAssigned());
    EXPECT_TRUE(a.GetAssignInfoOf(1, 0, 2)->isAssigned());
}

TEST_F(AssignerModelTest, GlobalFunctionsOutliveTheInstanceInTheSettings)
{
    prepare();
    int cleared = 0;
    assigner().SetNewGlobalSetting(1, 2, 5, 17, cleared);
    assigner().SetNewGlobalSetting(1, 5, 7, -1, cleared);
    assigner().SetNewGlobalSetting(0, 0, 3, -1, cleared);
    assigner().ChangeEnableGlobalSetting();
    dsp.reset(); // the last instance: the settings file is written

    // Everything checked from here on can only have come through the stored settings. The model
    // belongs to the instance, so its reference must be fetched again.
    dsp = std::make_unique<DspMain>();
    ASSERT_TRUE(dsp->_initIfNot());
    auto& a = assigner();
    EXPECT_TRUE(a.isGlobalEnabled());
    EXPECT_EQ(a.GetGSInfoOf(1, 2)->GetValue(), 5);
    EXPECT_EQ(a.GetGSInfoOf(1, 2)->GetValueEx(), 17);
    EXPECT_EQ(a.GetGSInfoOf(1, 5)->GetValue(), 7);
    EXPECT_EQ(a.GetGSInfoOf(1, 1)->GetValue(), 8);
    EXPECT_EQ(a.GetGSInfoOf(0, 0)->GetValue(), 3);
}

TEST_F(AssignerModelTest, PatchLoadsOnTheHostsThreadDoNotDeadlockWithPedalEvents)
{
    prepare();
    loadChain({"Drive_01", "AmpMdl"});
    assigner().SetNewAssign(item(0), 1, false, 0, 1, 1);
    assigner().SetNewAssign(item(1, 1), 0, false, 0, 2, 1);
    // The state is saved after the assignments were made, so each load on the host's thread
    // refills the slots that the pedal events are using.
    juce::MemoryBlock state;
    dsp->getStateInformation(state);

    // The host reads its state on a thread of its own while the message
    // thread hands pedal values on; each side takes the patch's lock and the
    // model's.
    // The host's thread goes on until the message thread has sent its share,
    // and the message thread until the host's thread is done, so the two
    // overlap whichever is scheduled first.
    constexpr int kSends = 50;
    std::atomic<bool> finished{false};
    std::atomic<int> sent{0};
    std::thread host(
        [&]
        {
            // Runs at least 20 loads and continues until 50 pedal values were sent.
            for (int i = 0; i < 20 || sent.load() < kSends; ++i)
                dsp->setStateInformation(state.getData(), (int)state.getSize());
            finished = true;
        });
    // A deadlock would hang the test run for good. The deadline bounds the sending loop, though a
    // send that blocks for ever would not return to check it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    int value = 0;
    while (!finished && std::chrono::steady_clock::now() < deadline)
    {
        // 37 and 128 share no factor, so the values run through all 128 positions before one
        // repeats: 37, 74, 111, 20 and so on.
        send(VendorIO::kReqSecondPedal, 0, (value += 37) % 128);
        ++sent;
    }
    if (!finished)
    {
        ADD_FAILURE() << "the host's thread and the message thread wait for each other";
        // Joining a stuck thread would never return, and destroying a joinable thread ends the
        // program through terminate. _Exit() leaves at once and runs no destructors that might
        // wait for the same locks.
        std::_Exit(1);
    }
    // The thread uses state, finished and sent by reference, so it must have ended before they go
    // out of scope.
    host.join();
    ProcessorTest::pump(20);
}

// The interface in this process: identifies itself as the second model and
// notes when each LED command arrives.
class LampRecorder
{
public:
    // The number counts from 0, so switch 1 is lamp 0. The value is 127 for lit and 0 for dark,
    // and the time is taken as the command arrives.
    struct Lamp
    {
        int number, value;
        std::chrono::steady_clock::time_point at;
    };

    LampRecorder()
    {
        device.setResponder(
            [this](const kpm::devio::FakeDevice::Bytes& sent) -> std::vector<kpm::devio::FakeDevice::Bytes>
            {
                static const kpm::devio::FakeDevice::Bytes identityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
                // Answering with the second model's identity makes the instance connect to it as
                // machineK38v; LED commands belong to that interface.
                if (sent == identityRequest)
                    return {{0xF0, 0x7E, 0x7F, 0x06, 0x02, kpm::devio::kManufacturerId, kpm::devio::kModelSecond, 0x00,
                             0x01, 0x00, 0x00, 1, 0, 2, 0xF7}};
                // The length is checked before the bytes are indexed. Other messages are neither
                // recorded nor answered.
                if (sent.size() == 8 && sent[4] == 0x61)
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    lamps.push_back({sent[5], sent[6], std::chrono::steady_clock::now()});
                }
                return {};
            });
        // Installed after the responder is set, so the first identity request already finds its
        // answer.
        device.install();
    }

    std::vector<Lamp> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Hands over the list and leaves an empty one, so each check sees just the commands since
        // the last call.
        return std::exchange(lamps, {});
    }

    kpm::devio::FakeDevice device;
    std::mutex mutex;
    std::vector<Lamp> lamps;
};

class AssignerLampTest : public AssignerInstance
{
protected:
    void SetUp() override
    {
        // The device must be in place before the instance starts looking for an interface, and in
        // TearDown() it goes after the instance, which may send to it until its end.
        lamps = std::make_unique<LampRecorder>();
        AssignerInstance::SetUp();
    }
    void TearDown() override
    {
        AssignerInstance::TearDown();
        lamps.reset();
    }

    std::unique_ptr<LampRecorder> lamps;
};

TEST_F(AssignerLampTest, ATapSwitchBlinksItsLampForFiftyMilliseconds)
{
    prepare();
    auto* io = MultiInstance::getVendorIO();
    ASSERT_NE(io, nullptr);
    ASSERT_TRUE(pumpUntil([this] { return assigner().getConnectedMachine() == Assigner::machineK38v; }));
    EXPECT_EQ(io->getDeviceType(), VendorIO::kDeviceSecond);
    loadChain({"DelayFx_02"});
    TypeLib* delay = item(0);
    const int time = parameterNamed(*delay, "Time");
    ASSERT_GE(time, 0);
    assigner().SetNewAssign(delay, time, true, 2, 1, 1); // switch 1 taps
    // Throws away whatever connecting and loading the chain sent, so the counts below start from
    // the press.
    lamps->taken();

    // Taken before the press, so the measured time covers the whole blink. The check allows 45 ms
    // against the 50 ms of blinkMs to leave room for timer tolerance.
    const auto pressed = std::chrono::steady_clock::now();
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    // The press returns at once: the lamp is lit and still lit.
    auto seen = lamps->taken();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, 0);
    EXPECT_EQ(seen[0].value, 127);
    EXPECT_TRUE(assigner().GetLedStatus(1, 1));

    // The timer fires on the message thread, so the lamp can go out only while messages are being
    // pumped.
    ASSERT_TRUE(pumpUntil([&] { return !assigner().GetLedStatus(1, 1); }));
    seen = lamps->taken();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].number, 0);
    EXPECT_EQ(seen[0].value, 0);
    EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(seen[0].at - pressed).count(), 45);

    // A release puts a tap lamp out at once; nothing follows from the timer.
    send(VendorIO::kReqSecondFootSwitch, 0, 127);
    send(VendorIO::kReqSecondFootSwitch, 0, 0);
    seen = lamps->taken();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].value, 0);
    // Waits more than twice the blink time; a timer left running after the release would have sent
    // a second command by then.
    ProcessorTest::pump(120);
    EXPECT_TRUE(lamps->taken().empty());

    // Another instance is current: this one leaves the lamps alone.
    assigner().ChangedCurrentInst(0);
    // Sent as automation, which the MIDI flag does not block, so the dark lamps follow from the
    // instance not being current.
    send(VendorIO::kReqSecondFootSwitch, 0, 127, Assigner::extCtrlAutomation);
    ProcessorTest::pump(80);
    EXPECT_TRUE(lamps->taken().empty());
}
} // namespace
