#include "AudioEffectX.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
int liveObjects = 0;

class Probe : public AudioEffectX
{
public:
    explicit Probe(audioMasterCallback master)
        : AudioEffectX(master, 4, 2)
    {
        ++liveObjects;
    }
    ~Probe() override { --liveObjects; }

    void processReplacing(float**, float**, VstInt32) override {}
    void setParameter(VstInt32 index, float value) override { values[index & 1] = value; }
    float getParameter(VstInt32 index) override { return values[index & 1]; }
    void getParameterName(VstInt32 index, char* text) override { vst_strncpy(text, index ? "Gain" : "On/Off", 8); }
    bool getEffectName(char* name) override
    {
        vst_strncpy(name, "Probe", 31);
        return true;
    }
    bool setBypass(bool on) override
    {
        bypassed = on;
        return true;
    }
    VstInt32 getGetTailSize() override { return 1234; }
    void suspend() override { ++suspends; }
    void resume() override { ++resumes; }

    float values[2] = {};
    bool bypassed = false;
    int suspends = 0, resumes = 0;
};

VstTimeInfo hostTime{};
VstIntPtr lastOpcode = -1;

VstIntPtr host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    lastOpcode = opcode;
    if (opcode == audioMasterVersion)
        return 2400;
    if (opcode == audioMasterGetTime)
        return reinterpret_cast<VstIntPtr>(&hostTime);
    return 0;
}
} // namespace

// The numbers on the wire are fixed by every VST 2.4 host ever shipped.
static_assert(audioMasterIOChanged == 13);
static_assert(audioMasterUpdateDisplay == 42);
static_assert(effSetBypass == 44);
static_assert(effGetTailSize == 52);
static_assert(effGetParameterProperties == 56);
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(sizeof(VstParameterProperties) == 152);

TEST(AudioEffect, RecordAndDispatcherReachTheObject)
{
    auto* probe = new Probe(host);
    AEffect* e = probe->getAeffect();
    EXPECT_EQ(e->magic, kEffectMagic);
    EXPECT_EQ(e->object, static_cast<AudioEffect*>(probe));
    EXPECT_EQ(e->numPrograms, 4);
    EXPECT_EQ(e->numParams, 2);

    e->setParameter(e, 1, 0.75f);
    EXPECT_FLOAT_EQ(e->getParameter(e, 1), 0.75f);

    char text[64] = {};
    e->dispatcher(e, effGetParamName, 1, 0, text, 0.0f);
    EXPECT_STREQ(text, "Gain");
    EXPECT_EQ(e->dispatcher(e, effGetEffectName, 0, 0, text, 0.0f), 1);
    EXPECT_STREQ(text, "Probe");
    EXPECT_EQ(e->dispatcher(e, effSetBypass, 0, 1, nullptr, 0.0f), 1);
    EXPECT_TRUE(probe->bypassed);
    EXPECT_EQ(e->dispatcher(e, effGetTailSize, 0, 0, nullptr, 0.0f), 1234);
    e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
    e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(probe->resumes, 1);
    EXPECT_EQ(probe->suspends, 1);
    e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 96000.0f);
    EXPECT_FLOAT_EQ(probe->getSampleRate(), 96000.0f);
    e->dispatcher(e, effSetProgram, 0, 9, nullptr, 0.0f); // beyond the programs: ignored
    EXPECT_EQ(probe->getProgram(), 0);

    EXPECT_EQ(liveObjects, 1);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    EXPECT_EQ(liveObjects, 0);
}

TEST(AudioEffect, TimeInfoPointerSurvivesPointerSizedCallbacks)
{
    Probe probe(host);
    // A record above 4 GiB would be cut by a 32-bit callback result.
    EXPECT_EQ(probe.getTimeInfo(0), &hostTime);
    EXPECT_EQ(lastOpcode, audioMasterGetTime);
    EXPECT_EQ(probe.getMasterVersion(), 2400);
}
