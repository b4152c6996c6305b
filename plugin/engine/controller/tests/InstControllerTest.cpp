/*
 * Drives a real InstController, mostly through its numbered DirectCall codes, and checks return
 * values and the effects on the patch manager, assigner, editor and host parameters. The fixture
 * installs a factory that pairs the real controller with a recording assigner, and prepare() then
 * gives an instance a folder holding one new bank. Effects that the controller posts show up after
 * pump(), and queued control values after deliverPending(), so the checks follow one of these. The
 * parts factory, the message presenter and the dialog list are shared by the whole process, so the
 * fixture sets them before a test and resets the hooks after it. Other tests cover the saved state
 * chunk, the control queue and the named pipe to the standalone host.
 */
#include "InstController.h"
#include "AppInfo.h"
#include "CRCLib.h"
#include "ControlQueue.h"
#include "HostPipe.h"
#include "KException.h"
#include "KpmJuce_CombiXml.h"
#include "ProcessorTestSupport.h"
#include "StateChunk.h"
#include "assigner/Assigner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace ProcessorTest;

namespace
{
// One control value as the assigner received it, compared field by field. In the tests below,
// source is 1 for values that came in as MIDI and 2 for values set as host parameters.
struct ControlSeen
{
    int type, target, value, source;
    bool operator==(const ControlSeen& o) const
    {
        return type == o.type && target == o.target && value == o.value && source == o.source;
    }
};

// Takes the place of the real assigner and acts on nothing, so a test sees what the controller
// handed over without any parameter changing as a result.
class RecordingAssigner : public Assigner
{
public:
    RecordingAssigner()
        : Assigner(nullptr)
    {
    }
    void SendControl(const VendorIO::KPMRequest& r, int source) override
    {
        // Flattens the request into plain integers, so a whole list of events can be compared with
        // one EXPECT_EQ.
        controls.push_back({r.type, r.target, r.value, source});
    }
    void ChangedCurrentInst(int) override { ++currentInst; }
    void ChangedMachine(int, int) override {}
    // The folder test reads this counter as the number of patch reloads an instance has gone
    // through.
    void ChangedPatch() override { ++changedPatch; }

    std::vector<ControlSeen> controls;
    int currentInst = 0;
    int changedPatch = 0;
};

// Records each call the controller makes on its editor, in order.
class RecordingEditor : public InstEditorIF
{
public:
    // One text per call, arguments included, so comparing the vector checks the order, the values
    // and the absence of extra calls in one step.
    std::vector<std::string> calls;
    void _updateLayout(int l) override { calls.push_back("layout " + std::to_string(l)); }
    void _updateTab(int t, int r) override { calls.push_back("tab " + std::to_string(t) + " " + std::to_string(r)); }
    // The cast drops the fraction, so tests use whole frequencies: 220.0f is recorded as "pitch
    // 220".
    void _tunerPitchUpdate(float f) override { calls.push_back("pitch " + std::to_string((int)f)); }
    void _updateDispExcPatchMan() override { calls.push_back("all"); }
    void _updateDispPatchMan() override { calls.push_back("patchman"); }
    void _updateVUState() override { calls.push_back("vu"); }
    bool _hasAssignerPanel() override { return true; }
    void _assignerUpdatePatch() override { calls.push_back("assigner"); }
    // Just the value is kept; the other fields of the info do not show up in the recorded text.
    void _assignerChangedRTM(const ChangedRTMInfo& i) override { calls.push_back("rtm " + std::to_string(i.value)); }
    void _assignerChangedAssign(int a, int b) override
    {
        calls.push_back("assign " + std::to_string(a) + " " + std::to_string(b));
    }
    void _assignerChangedCurrentInst(int) override { calls.push_back("currentinst"); }
    void _assignerChangedMachine(int m, int) override { calls.push_back("machine " + std::to_string(m)); }
    void _assignerChangedPatch() override { calls.push_back("changedpatch"); }
    void _repaintAmp() override { calls.push_back("amp"); }
    void _repaintCab() override { calls.push_back("cab"); }
    void _repaintFloor() override { calls.push_back("floor"); }
    void _updateLogo() override { calls.push_back("logo"); }
    void _updateAmpChangedPrms() override { calls.push_back("ampprms"); }
    void _updateCabChangedPrms() override { calls.push_back("cabprms"); }
    void _updateFloorChangedPrms() override { calls.push_back("floorprms"); }
    void _updateTooltip() override { calls.push_back("tooltip"); }
    void _disposableDragStart() override { calls.push_back("dragstart"); }
    void _disposableDragEnd() override { calls.push_back("dragend"); }
    bool _keyToMdlName(const juce::String& key, juce::String& name) override
    {
        // Every key gets a name and the answer true, so a failed lookup does not occur with this
        // editor.
        name = key + " name";
        return true;
    }
};

// Filled by recordDialog() while the fixture has it installed as the dialog function. It outlives
// a single test, which is why SetUp clears it.
juce::StringArray dialogs;
void recordDialog(const juce::String& text) { dialogs.add(text); }

// Reads four bytes with the lowest first, whatever the byte order of the machine: 11 00 00 00
// gives 17. There is no bounds check, so offset + 4 must lie within the block.
std::uint32_t field32(const juce::MemoryBlock& b, std::size_t offset)
{
    const auto* p = static_cast<const std::uint8_t*>(b.getData()) + offset;
    // The casts come before the shifts: a byte of 0x80 or more shifted by 24 as a plain int would
    // run into the sign bit.
    return (std::uint32_t)p[0] | (std::uint32_t)p[1] << 8 | (std::uint32_t)p[2] << 16 | (std::uint32_t)p[3] << 24;
}

// Counterpart of field32(), lowest byte first. It overwrites in place and does not grow the block,
// so the four bytes must already exist.
void setField32(juce::MemoryBlock& b, std::size_t offset, std::uint32_t v)
{
    auto* p = static_cast<std::uint8_t*>(b.getData()) + offset;
    for (int i = 0; i < 4; ++i)
        p[i] = (std::uint8_t)(v >> (8 * i));
}

// Takes the stored bits as they are instead of converting the number: 0x3F800000 gives 1.0f.
// Copying with memcpy keeps this within the aliasing rules.
float fieldFloat(const juce::MemoryBlock& b, std::size_t offset)
{
    const auto bits = field32(b, offset);
    float f = 0.0f;
    std::memcpy(&f, &bits, 4);
    return f;
}

TEST(StateChunkTest, PathFieldKeepsWholeCharactersAndFallsBackToTheBankName)
{
    // 258 ASCII bytes then a two-byte character: cut before the character.
    const juce::String atLimit = juce::String::repeatedString("a", 258) + juce::String::fromUTF8("\xc3\xa9");
    // The next header field starts at byte 260, so at most 259 bytes fit in front of the
    // terminator. 258 + 2 = 260 is one too many, and a cut at 259 would leave half of the two-byte
    // character.
    auto field = StateChunk::pathField(atLimit);
    ASSERT_EQ(field.getSize(), StateChunk::pathSize);
    EXPECT_EQ(juce::String::fromUTF8((const char*)field.getData()), juce::String::repeatedString("a", 258));

    const juce::String fits = "/home/u/banks/My Bank.kpb";
    field = StateChunk::pathField(fits);
    EXPECT_EQ(juce::String::fromUTF8((const char*)field.getData()), fits);

    // The path has 1 + 300 + 11 = 312 bytes. It is not shortened to a meaningless folder prefix:
    // the file name without folder and extension is stored instead.
    const juce::String tooLong = "/" + juce::String::repeatedString("d", 300) + "/Bank 1.kpb";
    field = StateChunk::pathField(tooLong);
    EXPECT_EQ(juce::String::fromUTF8((const char*)field.getData()), "Bank 1");
}

// Round trip first, then a chunk that is too short, then full-length chunks with unusable fields.
// read() fails as a whole only for the short one; unusable fields are reported or replaced one by
// one while it still returns true.
TEST(StateChunkTest, HostileHeaderFieldsAreMadeSafe)
{
    StateChunk::Header good;
    good.bankPath = "/b/Bank.kpb";
    good.inputSource = 1;
    good.master = 0.25f;
    good.patchIndex = 17;
    good.edited = true;
    juce::MemoryBlock bytes;
    StateChunk::write(good, bytes);
    ASSERT_EQ(bytes.getSize(), StateChunk::headerSize);
    // The offsets are written out as numbers on purpose: if write() and read() both moved a field,
    // the round trip below would still pass, but these lines would fail and show that saved states
    // no longer match.
    EXPECT_EQ(field32(bytes, 260), 1u);
    EXPECT_EQ(fieldFloat(bytes, 264), 0.25f);
    EXPECT_EQ(field32(bytes, 268), 17u);
    EXPECT_EQ(field32(bytes, 372), 1u);

    StateChunk::Header back;
    ASSERT_TRUE(StateChunk::read(bytes.getData(), bytes.getSize(), back));
    EXPECT_EQ(back.bankPath, good.bankPath);
    EXPECT_EQ(back.inputSource, 1);
    EXPECT_EQ(back.master, 0.25f);
    EXPECT_EQ(back.patchIndex, 17);
    EXPECT_TRUE(back.edited);
    EXPECT_TRUE(back.inputSourceValid && back.masterValid);

    // One byte short of a full header. read() must leave the caller's header as it was, so the 5
    // has to survive.
    StateChunk::Header untouched;
    untouched.patchIndex = 5;
    EXPECT_FALSE(StateChunk::read(bytes.getData(), StateChunk::headerSize - 1, untouched));
    EXPECT_EQ(untouched.patchIndex, 5);

    auto hostile = bytes;
    std::memset(hostile.getData(), 'x', StateChunk::pathSize); // no terminator
    // Input sources run from 0 to 2 and patch indexes from 0 to 127, so 3 and 128 are the first
    // values past each range. The source is flagged invalid, while the index has no flag and
    // becomes 0.
    setField32(hostile, 260, 3);
    setField32(hostile, 268, 128);
    // NaN compares false with everything, so a test of the form "below 0 or above 1" would let it
    // through. It therefore gets a case of its own beside the out-of-range values further down.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::uint32_t nanBits = 0;
    std::memcpy(&nanBits, &nan, 4);
    setField32(hostile, 264, nanBits);
    ASSERT_TRUE(StateChunk::read(hostile.getData(), hostile.getSize(), back));
    EXPECT_TRUE(back.bankPath.isEmpty());
    EXPECT_FALSE(back.inputSourceValid);
    EXPECT_FALSE(back.masterValid);
    EXPECT_EQ(back.patchIndex, 0);

    // One value below 0, one above 1, and infinity; each is written as raw bits into the master
    // field at offset 264.
    const float outOfRange[] = {-0.5f, 1.5f, std::numeric_limits<float>::infinity()};
    for (float m : outOfRange)
    {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &m, 4);
        setField32(hostile, 264, bits);
        ASSERT_TRUE(StateChunk::read(hostile.getData(), hostile.getSize(), back));
        EXPECT_FALSE(back.masterValid) << m;
    }
}

class InstControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Installed before the test body creates a DspMain, so that the instance is built with
        // these parts. controllerOf() and assignerOf() depend on exactly these two types.
        InstancePartsFactory factory;
        factory.makeController = [](DspMain& d) { return std::make_unique<InstController>(d); };
        factory.makeAssigner = [](InstControllerIF&) { return std::make_unique<RecordingAssigner>(); };
        InstancePartsFactory::install(factory);
        // Swallows messages to the user. The test that counts them puts its own presenter in place
        // after this.
        DspMain::setMessagePresenter([](const juce::String&) {});
        KException::setDialogFunction(&recordDialog);
        dialogs.clear();
    }
    void TearDown() override
    {
        // Runs after the test body has ended and its local instances are gone, so no DspMain of
        // the test is left when the hooks are taken away.
        InstancePartsFactory::install({});
        DspMain::setMessagePresenter(nullptr);
        KException::setDialogFunction(nullptr);
    }

    // An initialised instance with a bank folder of the test's own holding
    // one new bank.
    static void prepare(DspMain& dsp)
    {
        // ASSERT needs a function returning void, and a failure here returns from prepare() alone;
        // the calling test carries on with its next line.
        ASSERT_TRUE(dsp._initIfNot());
        // Counts across tests, giving "banks1", "banks2" and so on, so banks made by an earlier
        // test in this process do not appear in a later one.
        static int folders = 0;
        const auto folder = installFolder().getSiblingFile("banks" + juce::String(++folders));
        ASSERT_TRUE(folder.createDirectory().wasOk());
        ASSERT_TRUE(dsp.getPatchManager().folderSetFolder(folder.getFullPathName()));
        // Every instance hears of the new bank and follows the stored folder.
        ASSERT_TRUE(dsp.getPatchManager().folderSaveSetting());
        // Code 58 makes a new bank and answers -1 for done. The pump afterwards lets the resulting
        // notices run before the test starts to count or compare anything.
        ASSERT_EQ(controllerOf(dsp).DirectCall(58, 0, 0, 0, nullptr), -1);
        pump(20);
    }
    // The cast result is dereferenced without a check, which holds only for instances created
    // while the fixture's factory is installed.
    static InstController& controllerOf(DspMain& dsp) { return *dynamic_cast<InstController*>(dsp.getController()); }
    static RecordingAssigner& assignerOf(DspMain& dsp) { return *dynamic_cast<RecordingAssigner*>(dsp.getAssigner()); }
};

// One DirectCall with its two integer arguments and the expected answer. -1 means done or yes and
// 0 means refused or no; codes 35, 61 and 64 answer with a value of their own instead.
struct Step
{
    int code, a, b, expected;
};

// The table works in pairs: 1 marks the patch edited, 3 clears that, and 4 reads it. 36 sets the
// input source and 35 reads it; 63 and 64 do the same for another setting. Bad arguments are
// answered differently: 63 with 5 or -1 returns 0, while 36 with 7 still returns -1 and just
// leaves the source at 1.
TEST_F(InstControllerTest, DirectCallCodesGiveDoneRefusedOrTheirValue)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);

    // Run in order: later steps read what earlier ones set.
    const Step steps[] = {
        {0, 0, 0, 0},  // tuner hidden
        {2, 0, 0, -1}, // no effect
        {4, 0, 0, 0},  // a fresh patch is not edited
        {1, 0, 0, -1},  {4, 0, 0, -1}, {3, 0, 0, -1},  {4, 0, 0, 0},   {36, 2, 0, -1},  {35, 0, 0, 2},
        {36, 1, 0, -1}, {35, 0, 0, 1}, {36, 7, 0, -1}, {35, 0, 0, 1}, // an input source outside 0..2 is not taken
        {63, 2, 0, -1}, {64, 0, 0, 2}, {63, 5, 0, 0},  {64, 0, 0, 2},  {63, -1, 0, 0},  {63, 0, 0, -1},
        {64, 0, 0, 0},  {41, 0, 0, 0}, {40, 0, 0, 0},  {60, 0, 0, -1}, {60, 99, 0, 0},  {6, 0, 0, 0},
        {62, 1, 0, -1}, {6, 0, 0, -1}, {62, 0, 0, -1}, {6, 0, 0, 0},   {61, 0, 0, -20}, {39, 0, 0, 0}, // no io
        {24, 0, 0, 0},  {47, 0, 0, 0}, {69, 0, 0, 0},  {70, 0, 0, -1}, {74, 0, 0, -1},  {75, 0, 0, 0},
        {100, 0, 0, 0}, {-1, 0, 0, 0}};
    // All these calls pass a null object pointer. Codes 39 and 47, which have something to hand
    // back, answer 0 to that; 70 and 74 accept it and answer -1.
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "code " << s.code << " a " << s.a);
        EXPECT_EQ(c.DirectCall(s.code, s.a, s.b, 0, nullptr), s.expected);
    }

    c.setTunerVisible(true);
    EXPECT_EQ(c.DirectCall(0, 0, 0, 0, nullptr), -1);
    EXPECT_TRUE(c.isTunerShown());

    // With somewhere to write to, code 39 now succeeds. It hands out the address of the
    // controller's own tuner, the same one getTunerLib() gives, so the test must not delete it.
    TunerLib* tuner = nullptr;
    EXPECT_EQ(c.DirectCall(39, 0, 0, 0, &tuner), -1);
    EXPECT_EQ(tuner, c.getTunerLib());
    EXPECT_EQ(tuner->referenceFrequency.load(), 440);

    juce::String folder;
    EXPECT_EQ(c.DirectCall(47, 0, 0, 0, &folder), -1);
    EXPECT_EQ(folder, dsp.getPatchManager().folderGetFolder());
}

// A missing part becomes "-", which lets the tables compare keys as text without a null check per
// part.
juce::String partOf(Patch& patch, int flag)
{
    auto* lib = patch.getCurrent(flag);
    return lib != nullptr ? lib->getKey() : juce::String("-");
}

// A catalog drop of an amplifier, cabinet or microphone fills the current
// amp model from the combination file: the dropped part always, its
// partners only where the model has none of that kind.
TEST_F(InstControllerTest, AmpPartDropFollowsTheCombinationRecords)
{
    // Drops an instance that an earlier test may have left, so the records come from the file
    // written next. The same call at the end keeps these records from later tests.
    KpmJuce_CombiXml::deleteInstance();
    const auto file = installFolder().getChildFile("resources").getChildFile(KpmJuce_CombiXml::STR_COMBI_XMLFILE);
    // The partners differ from the parts of the starting patch, so one taken by mistake is
    // visible: Mic_03 lists Cab_03, yet dropping it must leave Cab_01 in place.
    ASSERT_TRUE(file.replaceWithText("<combination>"
                                     "<amp_set><amp>GtrAmp_02<cabi>Cab_02</cabi><mic>Mic_02</mic></amp></amp_set>"
                                     "<mic_set><mic>Mic_03<cabi>Cab_03</cabi></mic></mic_set>"
                                     "<cabi_set><cabi>Cab_04<mic>Mic_04</mic></cabi></cabi_set>"
                                     "</combination>"));
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    Patch* patch = dsp.getCurrentPatch();

    ASSERT_TRUE(loadDriveAmpPatch(dsp));

    // The rows run in order on one patch, so each successful drop is the starting point of the
    // next row. Flag 1 asks for an amplifier and 2 for a cabinet or microphone; a refused drop
    // must leave all three parts as they were.
    const struct
    {
        const char* key;
        int flags;
        int expected;
        const char *amplifier, *cabinet, *microphone;
    } drops[] = {
        {"Unknown", 0, 0, "GtrAmp_01", "Cab_01", "Mic_01"},
        {"gtramp_02", 1, 0, "GtrAmp_01", "Cab_01", "Mic_01"}, // exact keys only
        {"Mic_03", 1, 0, "GtrAmp_01", "Cab_01", "Mic_01"},    // not an amplifier
        {"GtrAmp_02", 2, 0, "GtrAmp_01", "Cab_01", "Mic_01"}, // neither cabinet nor microphone
        {"GtrAmp_02", 1, -1, "GtrAmp_02", "Cab_01", "Mic_01"},
        {"Mic_03", 2, -1, "GtrAmp_02", "Cab_01", "Mic_03"},
        {"Cab_04", 2, -1, "GtrAmp_02", "Cab_04", "Mic_03"},
    };
    for (const auto& d : drops)
    {
        SCOPED_TRACE(d.key);
        juce::String key(d.key);
        EXPECT_EQ(c.DirectCall(5, d.flags, 0, 0, &key), d.expected);
        EXPECT_EQ(partOf(*patch, Patch::amplifierFlag), d.amplifier);
        EXPECT_EQ(partOf(*patch, Patch::cabinetFlag), d.cabinet);
        EXPECT_EQ(partOf(*patch, Patch::microphoneFlag), d.microphone);
    }

    // An empty model takes every partner of the record.
    ASSERT_TRUE(patch->deleteCurrent(Patch::amplifierFlag | Patch::cabinetFlag | Patch::microphoneFlag));
    // With the model emptied, the amplifier's record supplies Cab_02 and Mic_02, where the same
    // drop in the table above changed the amplifier alone.
    juce::String amp("GtrAmp_02");
    EXPECT_EQ(c.DirectCall(5, 1, 0, 0, &amp), -1);
    EXPECT_EQ(partOf(*patch, Patch::cabinetFlag), "Cab_02");
    EXPECT_EQ(partOf(*patch, Patch::microphoneFlag), "Mic_02");
    EXPECT_EQ(patch->getCurrent(Patch::amplifierFlag)->getKind(), NetListItem::kindAmp);
    EXPECT_EQ(c.DirectCall(5, 1, 0, 0, nullptr), 0);
    KpmJuce_CombiXml::deleteInstance();
}

TEST_F(InstControllerTest, JointEditsAreRefusedWhileTheStoredPatchIsActive)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    // A valid object is passed, so the refusal comes from the active patch and not from a missing
    // argument.
    JointInf joint{};
    // Code 62 with curOrgOriginal makes the stored patch the active one; codes 17 to 21 must then
    // answer 0.
    ASSERT_EQ(c.DirectCall(62, curOrgOriginal, 0, 0, nullptr), -1);
    for (int code = 17; code <= 21; ++code)
        EXPECT_EQ(c.DirectCall(code, 0, 0, 0, &joint), 0) << code;
}

// The slot that is loaded, the move to make, and the index the loaded patch must have afterwards.
struct MoveCase
{
    int loaded, from, to, expected;
};

TEST_F(InstControllerTest, MovingAPatchFollowsTheLoadedSlot)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    // Moving 5 to 9 shifts slots 6 to 9 down by one, so a loaded 7 becomes 6 and 9 becomes 8,
    // while 4 and 10 lie outside and stay. Moving 9 to 5 shifts 5 to 8 up, so a loaded 5 becomes
    // 6. If the moved patch itself is loaded, the index goes with it.
    const MoveCase cases[] = {{5, 5, 9, 9},   {7, 5, 9, 6}, {9, 5, 9, 8}, {4, 5, 9, 4},
                              {10, 5, 9, 10}, {5, 9, 5, 6}, {9, 9, 5, 5}, {3, 9, 5, 3}};
    for (const auto& m : cases)
    {
        SCOPED_TRACE(testing::Message() << m.loaded << ": " << m.from << " -> " << m.to);
        ASSERT_TRUE(dsp._setProgram(m.loaded));
        EXPECT_EQ(c.DirectCall(46, m.from, m.to, 0, nullptr), -1);
        EXPECT_EQ(dsp.getPatchIndex(), m.expected);
    }
    EXPECT_EQ(c.DirectCall(46, 0, 500, 0, nullptr), 0);
}

TEST_F(InstControllerTest, BankFolderInsideTheInstallFolderIsRefused)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    const auto before = dsp.getPatchManager().folderGetFolder();
    // This folder lies below the install folder. The call must be refused, keep the previous
    // folder and tell the user exactly once.
    juce::String inside = installFolder().getChildFile("resources").getFullPathName();
    EXPECT_EQ(c.DirectCall(51, 0, 0, 0, &inside), 0);
    EXPECT_EQ(dsp.getPatchManager().folderGetFolder(), before);
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_TRUE(dialogs[0].contains("cannot be selected."));
}

// Two instances of one process: the one that chooses a folder keeps it and
// shows its banks, the other follows; a rename reaches the other's list and
// the instance that made it does not reload.
TEST_F(InstControllerTest, AChosenBankFolderStaysChosenAndTheOtherInstanceFollows)
{
    DspMain a;
    DspMain b;
    prepare(a);
    // The second instance is not prepared: it has to pick up the folder that prepare(a) saved as
    // the setting, which the comparison below confirms.
    ASSERT_TRUE(b._initIfNot());
    pump(20);
    const auto oldFolder = a.getPatchManager().folderGetFolder();
    ASSERT_EQ(b.getPatchManager().folderGetFolder(), oldFolder);

    const auto chosen = installFolder().getSiblingFile("chosen-banks");
    ASSERT_TRUE(chosen.createDirectory().wasOk());
    {
        // A separate manager fills the folder, so neither instance has seen it before it is
        // chosen. It does not save the folder as the setting, and it is gone before the choice is
        // made.
        PatchManager elsewhere;
        ASSERT_TRUE(elsewhere.folderSetFolder(chosen.getFullPathName()));
        ASSERT_TRUE(elsewhere.bankAddNew());
        ASSERT_TRUE(elsewhere.bankAddNew());
    }
    // New banks are named by number with eight digits, counting from 0.
    const juce::StringArray chosenBanks{"00000000", "00000001"};

    auto& ca = controllerOf(a);
    auto& cb = controllerOf(b);
    juce::String path = chosen.getFullPathName();
    ASSERT_EQ(ca.DirectCall(51, 0, 0, 0, &path), -1);
    pump(20);
    for (auto* dsp : {&a, &b})
    {
        SCOPED_TRACE(dsp == &a ? "the chooser" : "the other instance");
        EXPECT_EQ(dsp->getPatchManager().folderGetFolder(), chosen.getFullPathName());
        EXPECT_EQ(dsp->getPatchManager().bankGetList(), chosenBanks);
        EXPECT_EQ(dsp->getPatchManager().bankGetCurrentIndex(), 0);
    }

    // Choosing the folder may already have caused reloads, so the rename is judged by the
    // difference from these counts.
    const int reloadsOfA = assignerOf(a).changedPatch;
    const int reloadsOfB = assignerOf(b).changedPatch;
    juce::String newName = "Rehearsal";
    ASSERT_EQ(ca.DirectCall(48, 0, 0, 0, &newName), -1);
    pump(20);
    // Code 42 writes the address of a list instead of filling a copy, so it is asked for after the
    // pump, once the rename has reached the second instance.
    const juce::StringArray* listOfB = nullptr;
    ASSERT_EQ(cb.DirectCall(42, 0, 0, 0, &listOfB), -1);
    EXPECT_TRUE(listOfB->contains("Rehearsal"));
    EXPECT_FALSE(listOfB->contains("00000000"));
    // Greater than, not plus one: the other instance has to reload, but how often is left open.
    // The instance that renamed must not reload at all.
    EXPECT_GT(assignerOf(b).changedPatch, reloadsOfB);
    EXPECT_EQ(assignerOf(a).changedPatch, reloadsOfA);
    EXPECT_EQ(a.getPatchManager().bankGetList()[0], "Rehearsal");
}

// A user whose home holds nothing of the suite, on an install without
// banks: the patch tab's "New" still makes a bank, in the default folder.
TEST_F(InstControllerTest, NewBankOnAnEmptyHomeMakesABankFile)
{
    // Set up before the instance exists, because the default bank folder checked below depends on
    // the home in effect when the instance initialises.
    ScopedHome home;
    // Guards the premise of the test: the install must bring no banks of its own.
    ASSERT_FALSE(installFolder().getChildFile("fxbanks").exists());
    DspMain dsp;
    ASSERT_TRUE(dsp._initIfNot());
    const juce::File banks(AppInfo::getDefaultFxPool(false));
    EXPECT_EQ(dsp.getPatchManager().folderGetFolder(), banks.getFullPathName());
    EXPECT_TRUE(banks.isDirectory());

    EXPECT_EQ(controllerOf(dsp).DirectCall(58, 0, 0, 0, nullptr), -1);
    EXPECT_TRUE(banks.getChildFile("00000000.kpb").existsAsFile());
    EXPECT_EQ(dsp.getPatchManager().bankGetCurrentIndex(), 0);
    EXPECT_EQ(dsp.getProgramName(0), "No Name");
}

// A patch of one effect (before the amp model) with the given stored values.
PatchRecord effectPatch(const juce::String& name, const juce::String& type, const std::vector<float>& values,
                        float patchLevel = 0.5f)
{
    // Starts from the empty patch and puts the effect in front of what that patch already holds.
    auto r = PatchRecord::makeEmpty();
    r.name = name;
    r.patchLevel = patchLevel;
    r.items.insert(r.items.begin(), FloorItem::makeEffect(EffectRecord::make(type, values.data(), (int)values.size())));
    // The inserted effect makes the chain longer, so the routing is written anew: row 0 leads to
    // 1, row 1 to 2, and row 2 to the output.
    r.rows.assign(3, RoutingRow());
    r.rows[0].nextEntry[0] = 1;
    r.rows[1].nextEntry[0] = 2;
    r.rows[2].nextEntry[0] = RoutingRow::outputEntry;
    return r;
}

// A chunk whose CRC holds but whose floor cannot be read: its first item
// marker is 2. Banks list it (their scan looks at headers); loading refuses it.
juce::MemoryBlock undecodableChunk(const juce::String& name)
{
    juce::MemoryBlock chunk;
    // EXPECT instead of ASSERT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(PatchChunk::encode(effectPatch(name, "Drive_01", {}), chunk));
    // The marker lies 12 + 3 * 24 = 84 bytes past the assigner section. This holds for the patch
    // that effectPatch() builds, so a change to its layout has to be followed here.
    const std::size_t marker = PatchChunk::headerLength + PatchChunk::assignerSectionLength + 12 + 3 * 24;
    setField32(chunk, marker, 2);
    const auto* p = static_cast<const std::uint8_t*>(chunk.getData());
    // The checksum at offset 52 covers everything after the header. It is computed again after the
    // marker was changed; otherwise loading would stop at the checksum and the floor decoder would
    // not be reached.
    setField32(chunk, 52, CRCLib::CalcCRC32(p + PatchChunk::headerLength, chunk.getSize() - PatchChunk::headerLength));
    return chunk;
}

// Values another writer stored just past a limit, or not as a number, load
// as the module record maps them.
TEST_F(InstControllerTest, StoredValuesOutsideTheirRangeLoadClampedOrAsDefaults)
{
    DspMain dsp;
    prepare(dsp);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    juce::MemoryBlock chunk;
    // Parameter 1 is slightly above 1 and parameter 2 is not a number; each is checked after
    // loading the slot.
    ASSERT_TRUE(PatchChunk::encode(effectPatch("Rounded", "Drive_01", {1.0f, 1.0000001f, nan}), chunk));
    // 0x3F800001 is the next float after 1.0. The patch level of the record was 0.5, so the 1.0
    // read for the patch at the end can only come from this field being limited.
    setField32(chunk, PatchChunk::headerLength + PatchChunk::assignerSectionLength + 4, 0x3F800001u); // 1.0000001
    const auto* p = static_cast<const std::uint8_t*>(chunk.getData());
    // The chunk was changed after encoding, so its checksum must be renewed before the bank takes
    // it.
    setField32(chunk, 52, CRCLib::CalcCRC32(p + PatchChunk::headerLength, chunk.getSize() - PatchChunk::headerLength));
    ASSERT_TRUE(dsp.getPatchManager().patchSavePatch(3, chunk));

    ASSERT_TRUE(dsp._setProgram(3));
    Patch* patch = dsp.getCurrentPatch();
    EXPECT_EQ(patch->getName(), "Rounded");
    auto* drive = patch->asgnIdxToLib(0, 0);
    ASSERT_NE(drive, nullptr);
    ASSERT_NE(drive->getModule(), nullptr) << "the drive bundle is staged for the tests";
    // A newly made item of the same type supplies the default to compare with. NaN does not equal
    // even itself, so the comparison would also fail if it got through.
    TypeLib fresh("Drive_01", nullptr, true, false);
    ASSERT_NE(fresh.getModule(), nullptr);
    EXPECT_EQ(drive->getModule()->getParameter(1), 1.0f);
    EXPECT_EQ(drive->getModule()->getParameter(2), fresh.getModule()->getParameter(2));
    EXPECT_FLOAT_EQ(patch->getPatchLib()->getModule()->getParameter(0), 1.0f);
    // Correcting such values is silent; the user sees no dialog.
    EXPECT_TRUE(dialogs.isEmpty());
}

// A patch that fails to decode, from a bank slot, the host's state or an
// imported file: the user is told once, on the message thread, and the
// sound that was playing stays.
TEST_F(InstControllerTest, APatchThatFailsToDecodeIsReportedOnceAndTheSoundStays)
{
    struct Shown
    {
        juce::String text;
        bool onMessageThread;
    };
    // Static so that the presenter's lambda can reach it without a capture. It keeps its content
    // between runs of the test, hence the clear.
    static std::vector<Shown> shown;
    shown.clear();
    DspMain::setMessagePresenter(
        [](const juce::String& text) {
            shown.push_back({text, juce::MessageManager::getInstance()->isThisTheMessageThread()});
        });

    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    auto& pm = dsp.getPatchManager();
    // A patch that is neither empty nor all defaults, so losing the sound would show up in the
    // byte comparison.
    juce::MemoryBlock playing;
    ASSERT_TRUE(PatchChunk::encode(effectPatch("Playing", "Drive_01", {1.0f, 0.25f}), playing));
    ASSERT_TRUE(pm.patchSavePatch(1, playing));
    ASSERT_TRUE(dsp._setProgram(1));

    // Slot 2 of the bank file holds the chunk that does not decode.
    juce::OwnedArray<juce::MemoryBlock> chunks;
    // writeFile() is given the whole bank, so the other slots are first read back as they are and
    // slot 2 alone is replaced.
    for (int slot = 0; slot < 128; ++slot)
    {
        chunks.add(new juce::MemoryBlock());
        ASSERT_TRUE(pm.patchGetPatch(slot, *chunks.getLast()));
    }
    *chunks[2] = undecodableChunk("Broken");
    ASSERT_TRUE(BankLib::writeFile(juce::File(pm.bankGetCurrentPath()), chunks));
    // The file was changed behind the manager's back; selecting the same bank again makes it read
    // the new content.
    ASSERT_TRUE(pm.bankSelect(pm.bankGetCurrentIndex()));
    ASSERT_EQ((*pm.patchGetList())[2], "Broken");

    // Two things are compared after each load: the patch bytes, and the address of the active
    // patch, which shows that no other patch object became active.
    juce::MemoryBlock before;
    ASSERT_TRUE(dsp.getCurrentPatch()->getBuf(before, dsp.getAssigner()));
    Patch* active = dsp.getActivePatch();

    // Three ways to ask for the broken patch: the controller's code 44, a program change from
    // another thread, and a restored host state.
    const std::function<void()> loads[] = {
        [&] { c.DirectCall(44, pm.bankGetCurrentIndex(), 2, 0, nullptr); },
        // A host may change programs from a thread of its own.
        [&] { std::thread([&] { dsp.setCurrentProgram(2); }).join(); },
        [&]
        {
            juce::MemoryBlock state;
            dsp.getStateInformation(state);
            // Cuts the state back to its header, so the header is good and the patch behind it is
            // the only thing that can fail.
            state.setSize(StateChunk::headerSize);
            state.append(undecodableChunk("Broken").getData(), undecodableChunk("Broken").getSize());
            dsp.setStateInformation(state.getData(), (int)state.getSize());
        },
    };
    for (std::size_t i = 0; i < std::size(loads); ++i)
    {
        SCOPED_TRACE("load " + std::to_string(i));
        shown.clear();
        loads[i]();
        // The message is posted to the message thread even when the load ran elsewhere, so it can
        // be counted only after the pump.
        pump(30);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, "Invalid Patch Data.");
        EXPECT_TRUE(shown[0].onMessageThread);
        juce::MemoryBlock after;
        ASSERT_TRUE(dsp.getCurrentPatch()->getBuf(after, dsp.getAssigner()));
        EXPECT_EQ(after, before);
        EXPECT_EQ(dsp.getActivePatch(), active);
        // Slot 2 was asked for, but the index must still name slot 1, whose sound goes on playing.
        EXPECT_EQ(dsp.getPatchIndex(), 1);
    }

    // An imported ".kpp" is refused before it reaches the slot.
    shown.clear();
    const auto file = installFolder().getSiblingFile("broken.kpp");
    const auto broken = undecodableChunk("Broken");
    ASSERT_TRUE(file.replaceWithData(broken.getData(), broken.getSize()));
    juce::String path = file.getFullPathName();
    EXPECT_EQ(c.DirectCall(52, pm.bankGetCurrentIndex(), 5, 0, &path), 0);
    pump(30);
    // Either route to the user is accepted, the presenter or the dialog function, as long as there
    // is one message in total.
    EXPECT_EQ(shown.size() + (size_t)dialogs.size(), 1u);
    EXPECT_EQ((*pm.patchGetList())[5], "No Name");
    juce::MemoryBlock after;
    ASSERT_TRUE(dsp.getCurrentPatch()->getBuf(after, dsp.getAssigner()));
    EXPECT_EQ(after, before);
}

// Code 53 writes a slot to a file. Slot 500 does not exist, so the call must answer 0 and leave no
// file behind.
TEST_F(InstControllerTest, ExportOfAnUnreadableSlotIsRefused)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    const auto target = installFolder().getSiblingFile("export.kpp");
    juce::String path = target.getFullPathName();
    EXPECT_EQ(c.DirectCall(53, 500, 0, 0, &path), 0);
    EXPECT_FALSE(target.exists());
    EXPECT_EQ(c.DirectCall(53, 0, 0, 0, &path), -1);
    EXPECT_GT(target.getSize(), 0);
    // An old file is replaced whole, through a temporary file that does not
    // stay behind.
    ASSERT_TRUE(target.replaceWithText("old"));
    EXPECT_EQ(c.DirectCall(53, 0, 0, 0, &path), -1);
    // The old text had 3 bytes, so a larger size shows that the patch took its place.
    EXPECT_GT(target.getSize(), 3);
    // The pattern would also match a temporary file whose name is built around the target's name,
    // so exactly one match means that none was left.
    EXPECT_EQ(target.getParentDirectory().findChildFiles(juce::File::findFiles, false, "*export*").size(), 1);
    // The folder "missing/dir" does not exist, so nothing can be written there. The whole test
    // must bring up a single dialog.
    juce::String unwritable = installFolder().getSiblingFile("missing/dir/x.kpp").getFullPathName();
    EXPECT_EQ(c.DirectCall(53, 0, 0, 0, &unwritable), 0);
    EXPECT_EQ(dialogs.size(), 1);
}

// A message that tells when it is destroyed.
class CountedMessage : public InstContMesBase
{
public:
    // Has the type of an amp repaint, so the editor shows "amp" when it is handled. The counter is
    // held by reference and must outlive the message.
    CountedMessage(int sync, int& d)
        : InstContMesBase(mesRepaintAmp, sync)
        , deleted(d)
    {
    }
    ~CountedMessage() override { ++deleted; }
    int& deleted;
};

TEST_F(InstControllerTest, MessagesReachTheEditorInOrderAndImmediateOnesAtOnce)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    RecordingEditor editor;
    c.setEditor(&editor);

    // RequestKPM takes over the message: the test does not delete any, and the counting messages
    // further down confirm that they are freed.
    c.RequestKPM(new InstContMesRepaintFloor());
    c.RequestKPM(new InstContMesUpdateChangedPrms(updateSectionCab));
    c.RequestKPM(new InstContMesAsgnInfToAsgnUI(3, 4));
    c.RequestKPM(new InstContMesLayoutChg(layoutNarrow));
    c.RequestKPM(new InstContMesTabChg(2, 1));
    // Immediate messages run before RequestKPM returns, posted ones later.
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"layout 1", "tab 2 1"}));
    c.RequestKPM(new InstContMesRTMInfToAsgnUI(std::make_unique<ChangedRTMInfo>(ChangedRTMInfo{1, false, 0, 99})));
    c.RequestKPM(new InstContMesDragStart());
    c.RequestKPM(new InstContMesDragEnd());
    // Now the posted messages run in the order they were requested. The change of cabinet
    // parameters causes two calls, "cabprms" and then "tooltip".
    pump(50);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"layout 1", "tab 2 1", "floor", "cabprms", "tooltip",
                                                      "assign 3 4", "rtm 99", "dragstart", "dragend"}));

    // Pitch readings come from the audio thread; only the newest is shown.
    editor.calls.clear();
    // Two readings followed by two deliveries: the first shows 220, the second finds nothing new,
    // so a single call is recorded and 110 is dropped.
    c.postTunerPitch(110.0f);
    c.postTunerPitch(220.0f);
    c.deliverPending();
    c.deliverPending();
    pump(30);
    EXPECT_EQ(editor.calls, (std::vector<std::string>{"pitch 220"}));

    int deleted = 0;
    // With a sync value of 2 the message is handled and freed before RequestKPM returns; with
    // mesSyncPost both wait for the pump.
    c.RequestKPM(new CountedMessage(2, deleted));
    EXPECT_EQ(deleted, 1);
    c.RequestKPM(new CountedMessage(mesSyncPost, deleted));
    pump(30);
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(editor.calls.back(), "amp");
    // The editor is declared after the instance and so is destroyed first. It is detached here so
    // that the controller does not keep a pointer to it.
    c.setEditor(nullptr);
}

TEST_F(InstControllerTest, AMessageForAnotherControllerIsIgnored)
{
    DspMain first;
    prepare(first);
    DspMain second;
    ASSERT_TRUE(second._initIfNot());
    RecordingEditor editor;
    controllerOf(second).setEditor(&editor);
    auto* m = new InstContMesRepaintAmp();
    // The second controller has an editor and gets the message directly; the foreign sender is
    // what must keep the repaint from reaching that editor.
    m->sender = &controllerOf(first);
    controllerOf(second).postMessage(m);
    pump(30);
    EXPECT_TRUE(editor.calls.empty());
    controllerOf(second).setEditor(nullptr);
}

TEST_F(InstControllerTest, BankPatchChangeWorksWithoutAnEditor)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    // Marks the patch edited, so the last check shows that loading slot 12 really cleared the
    // mark.
    c.DirectCall(1, 0, 0, 0, nullptr);
    c.RequestKPM(new InstContMesBankPatchChg(0, 12));
    // Its payload is freed although nobody shows it.
    c.RequestKPM(new InstContMesRTMInfToAsgnUI(std::make_unique<ChangedRTMInfo>()));
    pump(30);
    EXPECT_EQ(dsp.getPatchIndex(), 12);
    EXPECT_EQ(c.DirectCall(4, 0, 0, 0, nullptr), 0);
}

// Raw MIDI bytes and the control events expected from them; an empty list means the message is
// ignored.
struct MidiCase
{
    std::vector<std::uint8_t> bytes;
    std::vector<ControlSeen> expected;
};

// The channel in the low half of the status byte makes no difference: 0xb0, 0xb4 and 0xbf all
// count as control changes. The three data bytes 0xbf, 11, 3 become type 1, target 0, value 3.
TEST_F(InstControllerTest, ControlValuesReachTheAssignerOnTheMessageThread)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    auto& assigner = assignerOf(dsp);
    const MidiCase cases[] = {{{0xb4, 68, 127}, {{2, 1, 127, 1}}}, // channel 5, switch 2 of the second interface
                              {{0xb0, 69, 127}, {}},               // not a control of ours
                              {{0xb0, 1, 64}, {{5, 0, 64, 1}}},
                              {{0xbf, 11, 3}, {{1, 0, 3, 1}}},
                              {{0xb0, 72, 1}, {{2, 4, 1, 1}}},
                              {{0x90, 68, 127}, {}}, // a note, not a control change
                              {{0xb0, 68}, {}},      // too short
                              {{}, {}}};
    for (const auto& m : cases)
    {
        assigner.controls.clear();
        // Only queues the value. The assigner is called by deliverPending(), so a call from
        // another thread would not run it there.
        c.midiControlReceived(m.bytes.data(), (int)m.bytes.size());
        // Nothing is handed on from the calling thread.
        EXPECT_TRUE(assigner.controls.empty());
        c.deliverPending();
        EXPECT_EQ(assigner.controls, m.expected);
    }
}

// A host parameter, the value the host sets, and the control event it must turn into.
struct ParameterCase
{
    int index;
    float value;
    ControlSeen expected;
};

TEST_F(InstControllerTest, HostParametersBecomeControlEvents)
{
    DspMain dsp;
    prepare(dsp);
    auto& c = controllerOf(dsp);
    auto& assigner = assignerOf(dsp);
    // Continuous parameters are scaled to 0..127 and rounded: 0.5 * 127 = 63.5 gives 64. Others
    // act as switches: parameter 0 gives 0 at 0.99 and 127 at 1.0. Values beyond the range are
    // limited, so 2.0 gives 127 and -1.0 gives 0.
    const ParameterCase cases[] = {{1, 0.5f, {4, 0, 64, 2}},  {0, 0.99f, {5, 0, 0, 2}}, {0, 1.0f, {5, 0, 127, 2}},
                                   {8, 1.0f, {1, 0, 127, 2}}, {8, 0.0f, {1, 0, 0, 2}},  {3, 1.0f, {2, 1, 127, 2}},
                                   {6, 1.0f, {2, 4, 127, 2}}, {7, 0.3f, {3, 0, 0, 2}},  {1, 2.0f, {4, 0, 127, 2}},
                                   {1, -1.0f, {4, 0, 0, 2}}};
    for (const auto& p : cases)
    {
        SCOPED_TRACE(testing::Message() << p.index << " = " << p.value);
        assigner.controls.clear();
        dsp.setHostParameter(p.index, p.value);
        // The host reads back exactly what it set, even 2.0 or -1.0; the limit applies to the
        // control event and the displayed text.
        EXPECT_EQ(dsp.getHostParameter(p.index), p.value);
        EXPECT_EQ(dsp.getHostParameterText(p.index), juce::String(p.expected.value));
        c.deliverPending();
        ASSERT_EQ(assigner.controls.size(), 1u);
        EXPECT_EQ(assigner.controls[0], p.expected);
    }
    // Index 9 is the first past the last parameter. Setting it has no effect, and it reads as 0
    // with an empty name.
    dsp.setHostParameter(9, 1.0f);
    EXPECT_EQ(dsp.getHostParameter(9), 0.0f);
    EXPECT_EQ(dsp.getHostParameterName(9), "");
    EXPECT_EQ(dsp.getHostParameterName(7), "K3.8vPSW");

    // A hardware value is shown to the host, not handed back to the assigner.
    assigner.controls.clear();
    // The same mapping in the other direction: type 1, target 0 belongs to parameter 8, and 127
    // becomes 1.0. Passing it on to the assigner as well would handle one pedal movement twice.
    VendorIO::KPMRequest pedal{1, 0, 127};
    EXPECT_EQ(c.DirectCall(74, 0, 0, 0, &pedal), -1);
    EXPECT_EQ(dsp.getHostParameter(8), 1.0f);
    // Target 5 is one past the highest switch in the table above, which is 4.
    VendorIO::KPMRequest badSwitch{2, 5, 127};
    c.DirectCall(74, 0, 0, 0, &badSwitch);
    c.deliverPending();
    EXPECT_TRUE(assigner.controls.empty());
}

TEST(ControlQueueTest, ManyProducersLoseNothingUntilFull)
{
    // Four producers with 200 values each make 800, below the capacity of 1024, so no push may
    // fail for lack of room even if nothing is read meanwhile.
    ControlQueue<1024> queue;
    std::vector<std::thread> producers;
    for (int t = 0; t < 4; ++t)
        producers.emplace_back(
            [&queue, t]
            {
                for (int i = 0; i < 200; ++i)
                    EXPECT_TRUE(queue.push({{t, i, 0}, 0}));
            });
    for (auto& p : producers)
        p.join();
    // The request's type carries the producer's number and its target the running count, so this
    // array holds the next count expected from each producer. Values of different producers may
    // mix freely.
    int next[4] = {};
    ControlEvent e;
    int count = 0;
    while (queue.pop(e))
    {
        // Each producer's values come out in its own order.
        EXPECT_EQ(e.request.target, next[e.request.type]++);
        ++count;
    }
    EXPECT_EQ(count, 800);

    // All four places can be used, so the fifth push is the first to fail, and one pop makes room
    // for exactly one more.
    ControlQueue<4> small;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(small.push({}));
    EXPECT_FALSE(small.push({}));
    ASSERT_TRUE(small.pop(e));
    EXPECT_TRUE(small.push({}));
}

TEST_F(InstControllerTest, StateChunkOfAnUninitialisedInstanceIsEmptyAndAnEmptyOneChangesNothing)
{
    DspMain dsp;
    juce::MemoryBlock state;
    // Before initialisation there is nothing to save, so the block stays empty.
    dsp.getStateInformation(state);
    EXPECT_EQ(state.getSize(), 0u);
    prepare(dsp);
    dsp.setInputSource(1);
    // Neither no data nor 100 bytes make up a header, which reaches at least to byte 376. The
    // input source set just before must survive both.
    dsp.setStateInformation(nullptr, 0);
    const char shortChunk[100] = {};
    dsp.setStateInformation(shortChunk, sizeof shortChunk);
    EXPECT_EQ(dsp.getInputSource(), 1);
}

TEST_F(InstControllerTest, StateChunkRoundTripsIntoASecondInstance)
{
    juce::MemoryBlock state;
    juce::String bankPath;
    {
        // The first instance lives in its own scope and is gone before the second exists, so
        // patch, edit mark and input source can reach the second through the chunk.
        DspMain first;
        prepare(first);
        auto& c = controllerOf(first);
        ASSERT_TRUE(first._setProgram(9));
        c.DirectCall(36, 1, 0, 0, nullptr);
        c.DirectCall(1, 0, 0, 0, nullptr);
        first.getStateInformation(state);
        bankPath = first.getPatchManager().bankGetCurrentPath();

        juce::MemoryBlock patch;
        ASSERT_TRUE(first.getCurrentPatch()->getBuf(patch, first.getAssigner()));
        // The chunk is the header followed directly by the current patch, with nothing between or
        // after them.
        ASSERT_EQ(state.getSize(), StateChunk::headerSize + patch.getSize());
        EXPECT_EQ(juce::String::fromUTF8((const char*)state.getData()), bankPath);
        EXPECT_EQ(field32(state, 260), 1u);
        // An instance without an output stage stores 0 as its master value.
        EXPECT_EQ(fieldFloat(state, 264), first.getOutStage() != nullptr ? first.getOutStage()->getMaster() : 0.0f);
        EXPECT_EQ(field32(state, 268), 9u);
        // The 100 bytes between the patch index and the edited flag are written as zeros, not left
        // with whatever the memory held.
        for (std::size_t i = 272; i < 372; ++i)
            EXPECT_EQ(static_cast<const std::uint8_t*>(state.getData())[i], 0) << i;
        EXPECT_EQ(field32(state, 372), 1u);
    }
    DspMain second;
    ASSERT_TRUE(second._initIfNot());
    second.setStateInformation(state.getData(), (int)state.getSize());
    EXPECT_EQ(second.getPatchManager().bankGetCurrentPath(), bankPath);
    EXPECT_EQ(second.getInputSource(), 1);
    EXPECT_EQ(second.getPatchIndex(), 9);
    EXPECT_TRUE(second.isEdited());
    // The saved patch was edited, so the second instance works on the current patch and not on the
    // stored one.
    EXPECT_EQ(second.getActiveState(), curOrgCurrent);

    // Bad fields leave the settings they name alone.
    auto hostile = state;
    setField32(hostile, 260, 9);
    // The index is the exception: 1000 is read as 0, so the instance goes from patch 9 to patch 0,
    // while the input source and the bank stay.
    setField32(hostile, 268, 1000);
    std::memset(hostile.getData(), 'x', StateChunk::pathSize);
    second.setStateInformation(hostile.getData(), (int)hostile.getSize());
    EXPECT_EQ(second.getInputSource(), 1);
    EXPECT_EQ(second.getPatchIndex(), 0);
    EXPECT_EQ(second.getPatchManager().bankGetCurrentPath(), bankPath);
}

// An assigned hardware action on the modules of a real drive -> amp patch:
// the parameter changes, the patch is marked edited only for a stored
// change, and the editor's section of the item is told.
TEST_F(InstControllerTest, AnAssignedHardwareActionSetsARealModulesParameter)
{
    DspMain dsp;
    prepare(dsp);
    ASSERT_TRUE(loadDriveAmpPatch(dsp));
    // The edits below go to the current patch; code 70 is tested with that one active.
    dsp._switchOrgCur(curOrgCurrent);
    Patch* patch = dsp.getCurrentPatch();
    RecordingEditor editor;
    auto& controller = controllerOf(dsp);
    controller.setEditor(&editor);

    // An item of the patch and the editor call its section is expected to receive. The pointers
    // belong to the patch, so it must not be loaded again while the cases run.
    struct Case
    {
        const char* what;
        TypeLib* item;
        const char* section;
    };
    const Case cases[] = {
        {"the drive on the floor", patch->asgnIdxToLib(0, 0), "floorprms"},
        {"the amplifier", patch->getCurrent(1), "ampprms"},
        {"the microphone", patch->getCurrent(4), "cabprms"},
    };
    for (const auto& each : cases)
    {
        SCOPED_TRACE(each.what);
        ASSERT_NE(each.item, nullptr);
        // The item's first parameter with a control of its own.
        int parameter = 0;
        juce::String text;
        // The index is tested first, so the loop does not ask about a parameter past the end. A
        // usable one has more than one step and a text to display; the assertion after the loop
        // catches an item that has none.
        while (parameter < each.item->getPrmNum() &&
               !(each.item->getPrmMaxInt(parameter) > 0 && each.item->getPrmDisp(parameter, text) && text.isNotEmpty()))
            ++parameter;
        ASSERT_LT(parameter, each.item->getPrmNum());
        const int max = each.item->getPrmMaxInt(parameter);
        // The next step, wrapping to 0 after the highest. As max is at least 1, this differs from
        // the present value: with max 1 and value 1 it gives 2 % 2 = 0.
        const int value = (each.item->getPrm(parameter, true) + 1) % (max + 1);

        // Clears the edited mark, so the mark seen after the change was set by this change and not
        // by the previous case.
        ASSERT_EQ(controller.DirectCall(3, 0, 0, 0, nullptr), -1);
        ExternalCtrl change;
        change.kind = 2;
        change.target = each.item;
        change.parameter = parameter;
        change.value = value;
        editor.calls.clear();
        EXPECT_EQ(controller.DirectCall(70, 0, 0, 0, &change), -1);
        EXPECT_EQ(each.item->getPrm(parameter, true), value);
        EXPECT_TRUE(dsp.isEdited());
        pump(20);
        EXPECT_EQ(editor.calls, (std::vector<std::string>{each.section, "tooltip"}));

        // The same value again changes nothing and tells nobody.
        ASSERT_EQ(controller.DirectCall(3, 0, 0, 0, nullptr), -1);
        editor.calls.clear();
        EXPECT_EQ(controller.DirectCall(70, 0, 0, 0, &change), -1);
        EXPECT_FALSE(dsp.isEdited());
        pump(20);
        EXPECT_TRUE(editor.calls.empty());

        // A temporary value goes to the module only, not into the stored patch.
        change.temporary = true;
        // Differs from the stored value, so the check that getPrm() still gives the old one means
        // something.
        change.value = (value + 1) % (max + 1);
        EXPECT_EQ(controller.DirectCall(70, 0, 0, 0, &change), -1);
        EXPECT_EQ(each.item->getPrm(parameter, true), value);
        EXPECT_FALSE(dsp.isEdited());
        pump(20);
        EXPECT_TRUE(editor.calls.empty());
    }
    controller.setEditor(nullptr);
}

// Reads one frame as the link puts it on the wire: magic, length, payload.
bool readFrame(juce::NamedPipe& pipe, juce::MemoryBlock& payload)
{
    // Eight bytes come first: the magic number and the payload length, both lowest byte first.
    // False is returned at the first short read or wrong field.
    std::uint8_t header[8];
    if (pipe.read(header, 8, 3000) != 8)
        return false;
    juce::MemoryBlock h(header, 8);
    // The length is checked before it is used as a size, so a damaged header cannot cause a large
    // allocation.
    if (field32(h, 0) != 0xf2b49e2cu || field32(h, 4) > 1024)
        return false;
    payload.setSize(field32(h, 4), true);
    return pipe.read(payload.getData(), (int)payload.getSize(), 3000) == (int)payload.getSize();
}

void writeFrame(juce::NamedPipe& pipe, const juce::MemoryBlock& payload)
{
    // Header and payload go into one block and out in one write, in the form readFrame() expects.
    juce::MemoryBlock frame(8, true);
    setField32(frame, 0, 0xf2b49e2cu);
    setField32(frame, 4, (std::uint32_t)payload.getSize());
    frame.append(payload.getData(), payload.getSize());
    pipe.write(frame.getData(), (int)frame.getSize(), 3000);
}

TEST_F(InstControllerTest, TheStandaloneHostHearsExactlyTheLinksTexts)
{
    // The name depends on the process id. Here the host end and the plug-in end live in the same
    // process, so both arrive at the same path.
    const auto path = HostPipe::pipePath(getpid(), true);
    ASSERT_TRUE(path.isNotEmpty());
    struct stat info
    {
    };
    ASSERT_EQ(stat(juce::File(path).getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // Another process's plug-in looks for another name.
    EXPECT_NE(HostPipe::pipePath(getpid() + 1, false), path);

    juce::NamedPipe host;
    // The pipe must exist before the DspMain below, which is expected to be connected as soon as
    // it is constructed.
    ASSERT_TRUE(host.createNewPipe(path, true));
    std::vector<juce::MemoryBlock> heard;
    // Plays the host: it takes the inquiry, answers that it is the right host, and then waits for
    // the confirmation. It has a thread of its own because its reads block while the main thread
    // has to pump messages.
    std::thread reader(
        [&]
        {
            juce::MemoryBlock frame;
            if (!readFrame(host, frame))
                return;
            heard.push_back(frame);
            writeFrame(host, HostPipe::payloadOf(HostPipe::isKpmHost));
            if (readFrame(host, frame))
                heard.push_back(frame);
        });
    {
        DspMain dsp;
        ASSERT_TRUE(dsp.isPipeConnected());
        for (int i = 0; i < 1000 && !dsp.isInsideOwnHost(); ++i)
            pump(20);
        // The reader fills the vector without a lock, so it is joined before the received frames
        // are looked at.
        reader.join();
        EXPECT_TRUE(dsp.isInsideOwnHost());
    }
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].getSize(), 32u);
    EXPECT_TRUE(HostPipe::payloadIs(heard[0], HostPipe::inquiryRequest));
    EXPECT_EQ(heard[1].getSize(), 26u);
    EXPECT_TRUE(HostPipe::payloadIs(heard[1], HostPipe::inquiryReceived));
    host.close();
    // JUCE builds a named pipe on POSIX from two files with these endings; they are removed so
    // that a later run can create the pipe anew.
    juce::File(path + "_in").deleteFile();
    juce::File(path + "_out").deleteFile();
}

TEST(HostPipeTest, AFolderOthersCanEnterIsNotUsed)
{
    const auto saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    // Afterwards the pointer itself is only compared with null.
    const std::string savedValue = saved != nullptr ? saved : "";
    const auto root = juce::File::createTempFile("runtime");
    ASSERT_TRUE(root.createDirectory().wasOk());
    setenv("XDG_RUNTIME_DIR", root.getFullPathName().toRawUTF8(), 1);
    const auto folder = root.getChildFile("OVIX-KPM");
    ASSERT_TRUE(folder.createDirectory().wasOk());
    // Set explicitly, since the mode of a newly created folder depends on the umask of the user
    // running the test.
    chmod(folder.getFullPathName().toRawUTF8(), 0777);
    juce::String problem;
    EXPECT_TRUE(HostPipe::privateFolder(true, &problem).isEmpty());
    EXPECT_EQ(problem, folder.getFullPathName() + ": other users can reach it (mode 777)");
    // The pipe path is built on the private folder, so a refused folder leaves no path either.
    EXPECT_TRUE(HostPipe::pipePath(getpid(), true).isEmpty());
    chmod(folder.getFullPathName().toRawUTF8(), 0700);
    EXPECT_EQ(HostPipe::privateFolder(false), folder.getFullPathName());
    // A payload has to match in full: one with an extra letter and one of just the first 28 bytes
    // are both refused.
    EXPECT_FALSE(HostPipe::payloadIs(HostPipe::payloadOf("KPM_HOST_INQUIRY_IS_KPM_HOSTX"), HostPipe::isKpmHost));
    EXPECT_FALSE(HostPipe::payloadIs(juce::MemoryBlock(HostPipe::isKpmHost, 28), HostPipe::isKpmHost));
    root.deleteRecursively();
    // A variable that was not set before is removed again instead of being left empty, since the
    // two are not the same to code that reads it.
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}
} // namespace
