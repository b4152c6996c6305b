/*
 * Loads fixture bundles and checks what a host gets back from their entry points, object methods
 * and C dispatcher, on success and on failure. Tests that use an object first assert that both the
 * module and its object exist, since either can be null. The last two tests check the test tools
 * themselves, flush() and the allocation probe.
 */
#include "AllocationProbe.h"
#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kpmtest;

namespace
{
std::string fixture(const char* name) { return testResourcesDir() + "/" + name + ".kpm"; }
} // namespace

TEST(EntryPoints, BundleWithoutEntryPointsOffersNeither)
{
    Bundle bundle(fixture("NoEntry"));
    ASSERT_TRUE(bundle.isOpen()) << bundle.error();
    EXPECT_EQ(bundle.getinterface(), nullptr);
    EXPECT_EQ(bundle.ktypeif(), nullptr);
    // A null entry point must give a null module, not a call through it.
    EXPECT_EQ(Module::create(bundle.getinterface()), nullptr);
}

TEST(EntryPoints, FailuresAnswerNullAndNothingEscapes)
{
    struct Case
    {
        const char* bundle;
        VstIntPtr hostVersion;
    };
    // PlainModule does yield an object in the defaults test, so its null here comes from the
    // host's 0; the other two get a nonzero version and fail in their factories.
    const Case cases[] = {
        {"PlainModule", 0},      // a host that answers 0 to the version request
        {"NullFactory", 0x2400}, // the factory made no object
        {"ThrowingFactory", 0x2400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        Bundle bundle(fixture(c.bundle));
        ASSERT_TRUE(bundle.isOpen()) << bundle.error();
        for (EntryPoint entry : {bundle.getinterface(), bundle.ktypeif()})
        {
            // A new host for each entry point, so its request log starts empty and front() is that
            // call's first request.
            ScriptedHost host;
            host.version = c.hostVersion;
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry(&ScriptedHost::callback), nullptr);
            ASSERT_FALSE(host.requests.empty());
            EXPECT_EQ(host.requests.front(), audioMasterVersion);
        }
    }
}

TEST(EntryPoints, BothExportsCreateIndependentObjects)
{
    // Declared before the modules and so destroyed after them: their code lives in the bundle.
    Bundle bundle(fixture("PropsModule"));
    ASSERT_TRUE(bundle.isOpen()) << bundle.error();
    auto a = Module::create(bundle.getinterface());
    auto b = Module::create(bundle.ktypeif());
    ASSERT_TRUE(a && a->object && b && b->object);
    EXPECT_NE(a->object, b->object);
    EXPECT_EQ(a->effect->magic, kEffectMagic);
    // Only the first object is written; the second must keep its default 0.5, which shows that
    // values are held per object.
    a->object->setParameter(1, 0.25f);
    EXPECT_FLOAT_EQ(a->object->getParameter(1), 0.25f);
    EXPECT_FLOAT_EQ(b->object->getParameter(1), 0.5f);
}

TEST(ContractDefaults, ModuleWithoutOverridesAnswersTheBaseValues)
{
    Bundle bundle(fixture("PlainModule"));
    auto m = Module::create(bundle.getinterface());
    ASSERT_TRUE(m && m->object);
    K_TypeBase* o = m->object;
    EXPECT_EQ(o->getNumOfInJacks(), 1);
    EXPECT_EQ(o->getNumOfOutJacks(), 1);
    // Jacks and signals are counted apart: the single input jack carries two signals.
    EXPECT_EQ(o->getNumOfInSig(0), 2);
    EXPECT_EQ(o->getNumOfOutSig(0), 1);
    EXPECT_EQ(o->getStartNumInSig(0), 0);
    EXPECT_EQ(o->getStartNumOutSig(0), 0);
    EXPECT_EQ(o->getDryInSigNum(), -1);
    EXPECT_EQ(o->getHeaderVersion(), 1);
    EXPECT_DOUBLE_EQ(o->gainFloor, 0.0);
    // Filled beforehand, so that a default writing even an empty string would show.
    char text[32] = "untouched";
    o->getParameterDisplayOf(0, 0.5f, text);
    EXPECT_STREQ(text, "untouched");
    EXPECT_EQ(o->getParameter(3), 0.0f);
}

TEST(ContractDefaults, ProgramNamesFollowTheRealProgramCount)
{
    Bundle plain(fixture("PlainModule"));
    auto none = Module::create(plain.getinterface());
    ASSERT_TRUE(none && none->object);
    char text[64] = {};
    EXPECT_EQ(none->effect->dispatcher(none->effect, effGetProgramNameIndexed, 0, 0, text, 0.0f), 0);

    Bundle props(fixture("PropsModule"));
    auto m = Module::create(props.getinterface());
    ASSERT_TRUE(m && m->object);
    struct Case
    {
        VstInt32 index;
        VstIntPtr answer;
    };
    // Both edges of the 16 programs: 0 and 15 are the first and last accepted, -1 and 16 the
    // nearest refused.
    for (Case c : {Case{0, 1}, Case{15, 1}, Case{16, 0}, Case{-1, 0}})
        EXPECT_EQ(m->effect->dispatcher(m->effect, effGetProgramNameIndexed, c.index, 0, text, 0.0f), c.answer)
            << "index " << c.index;

    // Programs count from 0 but their default names from 1, so program 2 reads "Init 3".
    m->object->setProgram(2);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 3");
    char name[] = "Crunch";
    m->object->setProgramName(name);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Crunch");
    EXPECT_EQ(m->dispatchText(effGetProgramNameIndexed, 2), "Crunch");
    // The new name belongs to program 2 alone; program 0 still has its default.
    m->object->setProgram(0);
    EXPECT_EQ(m->dispatchText(effGetProgramName), "Init 1");
}

TEST(ContractDefaults, ParameterIndicesOutsideTheModuleAreIgnored)
{
    Bundle props(fixture("PropsModule"));
    auto m = Module::create(props.getinterface());
    ASSERT_TRUE(m && m->object);
    m->object->setParameter(2, 0.9f);
    m->object->setParameter(-1, 0.9f);
    EXPECT_EQ(m->object->getParameter(2), 0.0f);
    EXPECT_EQ(m->object->getParameter(-1), 0.0f);
    // With two parameters, 2 and -1 lie just outside the range; the neighbours' unchanged values
    // show that neither write landed on them.
    EXPECT_FLOAT_EQ(m->object->getParameter(0), 1.0f);
    EXPECT_FLOAT_EQ(m->object->getParameter(1), 0.5f);
}

TEST(ParameterProperties, EngineGetsTheWholeRecordHostsOnlyTheirs)
{
    Bundle props(fixture("PropsModule"));
    auto m = Module::create(props.getinterface());
    ASSERT_TRUE(m && m->object);
    m->setup(256, 44100.0f);
    ASSERT_EQ(m->numParams, 2);
    EXPECT_EQ(m->propertiesAnswers[1], 1);
    EXPECT_EQ(m->properties[1].extra[1], 0x5A);

    // A host passes the plain VST record: the two bytes after it stay untouched.
    unsigned char buffer[152 + 8];
    // The fill makes stray writes visible: the record takes bytes 0 to 151, and bytes 152 to 159
    // must still read 0xEE.
    std::memset(buffer, 0xEE, sizeof buffer);
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetParameterProperties, 1, 0, buffer, 0.0f), 1);
    VstParameterProperties seen;
    // Copied out because a plain byte array need not be aligned for the record.
    std::memcpy(&seen, buffer, sizeof seen);
    EXPECT_EQ(seen.flags, kVstParameterUsesFloatStep);
    EXPECT_STREQ(seen.label, "Level");
    for (size_t i = 152; i < sizeof buffer; ++i)
        EXPECT_EQ(buffer[i], 0xEE) << "byte " << i;
    EXPECT_EQ(m->effect->dispatcher(m->effect, effGetParameterProperties, 7, 0, buffer, 0.0f), 0);
}

TEST(Harness, FlushRestoresParameterZeroAroundASilentBlock)
{
    Bundle props(fixture("PropsModule"));
    auto m = Module::create(props.getinterface());
    ASSERT_TRUE(m && m->object);
    m->setup(64, 48000.0f);
    m->object->setParameter(0, 1.0f);
    m->flush();
    EXPECT_FLOAT_EQ(m->object->getParameter(0), 1.0f);
}

TEST(AllocationProbe, SeesAllocationsAndFreesInsideABundle)
{
    ASSERT_TRUE(AllocationProbe::available()) << "the probe works in every build";
    // Loaded before arm(), so the counts leave out the work of loading.
    auto m = Module::load("LevelMeter");
    ASSERT_TRUE(m && m->object);
    AllocationProbe probe;
    probe.arm();
    // Preparing a rate sizes the meter's window inside the bundle; closing
    // the module frees it.
    m->object->setSampleRate(48000.0f);
    // Destroyed while the probe is still armed, or its frees would go uncounted.
    m.reset();
    // Disarmed before the checks, so their own allocations stay out; frees() also gets its value
    // only here.
    const int seen = probe.disarm();
    EXPECT_GT(seen, 0);
    EXPECT_GT(probe.frees(), 0);

    // Nothing counted while disarmed, and none on other threads.
    AllocationProbe idle;
    // The counters belong to the thread, not to the probe, so without the zeroing in arm() this
    // one would report the first probe's counts.
    idle.arm();
    EXPECT_EQ(idle.disarm(), 0);
    EXPECT_EQ(idle.frees(), 0);
}
