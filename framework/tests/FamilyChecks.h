#pragma once

// The checks every family's table of bundles shares: identity and jacks, a
// parameter's name, label and texts, its properties record, the answers
// outside the table, and programs. A family's test keeps its own table and
// its own cases and calls these for what they have in common.

#include "ModuleHarness.h"
#include "ResponseReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace kpmtest::family
{
// The four characters of a unique ID, the first in the most significant byte.
constexpr VstInt32 fourCC(const char* id)
{
    return static_cast<VstInt32>((static_cast<unsigned>(id[0]) << 24) | (static_cast<unsigned>(id[1]) << 16) |
                                 (static_cast<unsigned>(id[2]) << 8) | static_cast<unsigned>(id[3]));
}

inline VstIntPtr dispatch(Module& m, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
{
    return m.effect->dispatcher(m.effect, opcode, index, value, ptr, 0.0f);
}

// What a bundle says of itself.
struct Identity
{
    const char* name;
    const char* product;
    VstInt32 id;
    int vstInputs, vstOutputs, signalsIn, signalsOut;
    int numParams;
    int numPrograms = 16;
    // Null for a family that answers no vendor request.
    const char* vendor = "OVIX";
};

inline void checkIdentity(Module& m, const Identity& b)
{
    EXPECT_EQ(m.effect->uniqueID, b.id);
    EXPECT_EQ(m.dispatchText(effGetEffectName), b.name);
    EXPECT_EQ(m.dispatchText(effGetProductString), b.product);
    if (b.vendor != nullptr)
        EXPECT_EQ(m.dispatchText(effGetVendorString), b.vendor);
    else
    {
        char vendor[64] = "unchanged";
        EXPECT_EQ(dispatch(m, effGetVendorString, 0, 0, vendor), 0);
        EXPECT_STREQ(vendor, "unchanged");
    }
    EXPECT_EQ(dispatch(m, effGetVendorVersion), 1000);
    EXPECT_EQ(dispatch(m, effGetPlugCategory), kPlugCategEffect);
    EXPECT_EQ(m.effect->numInputs, b.vstInputs);
    EXPECT_EQ(m.effect->numOutputs, b.vstOutputs);
    EXPECT_EQ(m.effect->numPrograms, b.numPrograms);
    EXPECT_EQ(m.effect->numParams, b.numParams);
    EXPECT_TRUE(m.effect->flags & effFlagsCanDoubleReplacing);
    K_TypeBase& t = *m.object;
    EXPECT_EQ(t.getNumOfInJacks(), 1);
    EXPECT_EQ(t.getNumOfOutJacks(), 1);
    EXPECT_EQ(t.getNumOfInSig(0), b.signalsIn);
    EXPECT_EQ(t.getNumOfOutSig(0), b.signalsOut);
    EXPECT_EQ(t.getStartNumInSig(0), 0);
    EXPECT_EQ(t.getStartNumOutSig(0), 0);
    EXPECT_EQ(t.getDryInSigNum(), -1);
    EXPECT_EQ(t.getHeaderVersion(), 1);
}

// How a parameter offers itself in its properties record.
enum class Record
{
    Switch,
    Knob,     // with its stepFloat
    Selector, // 0 .. its maxInteger
    None      // no record
};

// The kinds by the short names the families' tables use.
namespace kinds
{
constexpr Record Switch = Record::Switch;
constexpr Record Knob = Record::Knob;
constexpr Record Selector = Record::Selector;
constexpr Record NoRecord = Record::None;
} // namespace kinds

// One parameter as a family's table gives it.
struct Param
{
    const char* name;
    const char* label;
    Record record;
    float step;         // stepFloat of a knob, maxInteger of a selector
    const char* text;   // the host's text of the program value
    const char* textOf; // the engine's text of the program value
};

// Name, label and both texts of parameter `index` at its program value.
inline void checkTexts(Module& m, int index, const Param& p)
{
    EXPECT_EQ(m.paramName(index), p.name) << index;
    EXPECT_EQ(m.paramLabel(index), p.label) << index;
    EXPECT_EQ(m.paramDisplay(index), p.text) << p.name;
    EXPECT_EQ(m.displayOf(index, m.object->getParameter(index)), p.textOf) << p.name;
}

// The properties record of parameter `index`, as the harness collected it.
inline void checkRecord(Module& m, int index, const Param& p)
{
    // The engine's record is packed: copy it out before looking at it.
    const K_ParameterProperties& record = m.properties[static_cast<size_t>(index)];
    VstParameterProperties r;
    std::memcpy(&r, &record.vst, sizeof r);
    const int answer = m.propertiesAnswers[static_cast<size_t>(index)];
    if (p.record == Record::None)
    {
        EXPECT_EQ(answer, 0) << p.name;
        EXPECT_EQ(r.flags, 0) << p.name;
        EXPECT_EQ(record.extra[0], 0) << p.name;
        return;
    }
    ASSERT_EQ(answer, 1) << p.name;
    EXPECT_STREQ(r.label, p.label) << p.name;
    EXPECT_EQ(record.extra[0], 1) << p.name;
    EXPECT_EQ(record.extra[1], 0) << p.name;
    switch (p.record)
    {
    case Record::Switch:
        EXPECT_EQ(r.flags, kVstParameterIsSwitch) << p.name;
        break;
    case Record::Knob:
        EXPECT_EQ(r.flags, kVstParameterUsesFloatStep) << p.name;
        EXPECT_FLOAT_EQ(r.stepFloat, p.step) << p.name;
        EXPECT_EQ(r.smallStepFloat, 0.0f) << p.name;
        break;
    default:
        EXPECT_EQ(r.flags, kVstParameterUsesIntegerMinMax) << p.name;
        EXPECT_EQ(r.minInteger, 0) << p.name;
        EXPECT_EQ(r.maxInteger, static_cast<int>(p.step)) << p.name;
        EXPECT_EQ(r.stepInteger, 1) << p.name;
        break;
    }
}

// Indices outside a table of numParams: no values, names or records, and
// a VST host's plain 152-byte record is written no further than its end.
inline void checkOutside(Module& m, int numParams)
{
    EXPECT_EQ(m.object->getParameter(numParams), 0.0f);
    EXPECT_EQ(m.paramName(numParams), "");
    m.object->setParameter(numParams, 0.3f); // ignored
    m.object->setParameter(-1, 0.3f);        // ignored
    EXPECT_EQ(m.object->getParameter(numParams), 0.0f);
    EXPECT_EQ(m.object->getParameter(-1), 0.0f);
    K_ParameterProperties other{};
    EXPECT_FALSE(m.object->getParameterProperties(numParams, &other.vst));
    EXPECT_FALSE(m.object->getParameterProperties(-1, &other.vst));
    EXPECT_FALSE(m.object->getParameterProperties(0, nullptr));
    unsigned char buffer[sizeof(VstParameterProperties) + 8];
    std::memset(buffer, 0xAB, sizeof buffer);
    EXPECT_EQ(dispatch(m, effGetParameterProperties, 0, 0, buffer), 1);
    for (size_t i = sizeof(VstParameterProperties); i < sizeof buffer; ++i)
        ASSERT_EQ(buffer[i], 0xAB) << i;
    EXPECT_EQ(dispatch(m, effGetParameterProperties, 0, 0, nullptr), 0);
}

// Programs start as "Init", take a name, and keep their own values across
// the host's program change: parameter `index` set to 0.9 and the switch
// turned off in program 0 leave program 1 at its defaults.
inline void checkPrograms(Module& m, int index, const char* name)
{
    EXPECT_EQ(m.dispatchText(effGetProgramName), "Init 1");
    char newName[32] = {};
    std::strncpy(newName, name, sizeof newName - 1);
    dispatch(m, effSetProgramName, 0, 0, newName);
    EXPECT_EQ(m.dispatchText(effGetProgramName), name);
    EXPECT_EQ(m.dispatchText(effGetProgramNameIndexed, 0), name);
    EXPECT_EQ(m.dispatchText(effGetProgramNameIndexed, 1), "Init");
    EXPECT_EQ(m.dispatchText(effGetProgramNameIndexed, 3), "Init");
    char text[64] = {};
    EXPECT_EQ(dispatch(m, effGetProgramNameIndexed, 16, 0, text), 0);
    EXPECT_EQ(dispatch(m, effGetProgramNameIndexed, -1, 0, text), 0);

    const float initial = m.object->getParameter(index);
    const float on = m.object->getParameter(0);
    m.object->setParameter(index, 0.9f);
    m.object->setParameter(0, 0.0f);
    dispatch(m, effSetProgram, 0, 1);
    EXPECT_EQ(dispatch(m, effGetProgram), 1);
    EXPECT_EQ(m.dispatchText(effGetProgramName), "Init 2");
    EXPECT_EQ(m.object->getParameter(index), initial);
    EXPECT_EQ(m.object->getParameter(0), on);
    // Indices outside the programs change nothing.
    m.object->setProgram(-1);
    m.object->setProgram(16);
    EXPECT_EQ(dispatch(m, effGetProgram), 1);
    dispatch(m, effSetProgram, 0, 0);
    EXPECT_EQ(m.object->getParameter(index), 0.9f);
    EXPECT_EQ(m.object->getParameter(0), 0.0f);
    EXPECT_EQ(m.dispatchText(effGetProgramName), name);
}
// With the On/Off switch at each of its off values, once the fade-out and
// the fade-in ran (2 x 705 samples at 44.1 kHz), every output channel is the
// input bit for bit and the switch shows "off". `make()` gives a module at
// 44.1 kHz, `run(m, input, block)` its output channels for a mono input.
template <class Make, class Run> void checkOffPassesInput(Make&& make, Run&& run)
{
    for (float off : {0.0f, 0.5f, 0.999f})
    {
        auto m = make();
        ASSERT_TRUE(m && m->object);
        run(*m, ref::noise(4096, 0.5, 7), 512);
        m->object->setParameter(0, off);
        const std::vector<double> input = ref::noise(8192, 0.5, 8);
        const std::vector<std::vector<double>> out = run(*m, input, 333);
        const size_t settled = 2 * 705;
        for (const auto& channel : out)
            for (size_t i = settled; i < channel.size(); ++i)
                ASSERT_EQ(channel[i], input[i]) << "On/Off " << off << ", sample " << i;
        EXPECT_EQ(m->paramDisplay(0), "off");
    }
}

// A loud mono input for a stability run: a sine sweeping from `lowHz` up by
// about 2 x `sweepHz` and back at `sweepRate` rad/s, 1.8 in amplitude (peaks
// beyond full scale) with a little hiss, gated off for 0.5 s of every 2.5 s.
struct LoudSweep
{
    double seconds;
    double lowHz;
    double sweepHz;
    double sweepRate;
};

// Runs the sweep at 44.1 kHz in blocks of 512 and gives the output's peak;
// every sample must be finite.
inline void runLoudSweep(Module& m, const LoudSweep& s, double& peak)
{
    const double fs = 44100.0;
    const double pi = 3.14159265358979323846;
    const int block = 512;
    std::vector<double> in(static_cast<size_t>(block)), out(static_cast<size_t>(block));
    double* ins[1] = {in.data()};
    double* outs[1] = {out.data()};
    peak = 0.0;
    unsigned noise = 12345u;
    const int blocks = static_cast<int>(s.seconds * fs) / block;
    for (int b = 0; b < blocks; ++b)
    {
        for (int j = 0; j < block; ++j)
        {
            const double t = (b * block + j) / fs;
            noise = noise * 1664525u + 1013904223u;
            const double hiss = (static_cast<double>(noise >> 8) / 16777216.0 - 0.5) * 0.2;
            const double phase = 2.0 * pi * (s.lowHz * t + s.sweepHz * (1.0 - std::cos(s.sweepRate * t)));
            const double gate = std::fmod(t, 2.5) < 2.0 ? 1.0 : 0.0;
            in[static_cast<size_t>(j)] = gate * (1.8 * std::sin(phase) + hiss);
        }
        m.process(ins, outs, block);
        for (double v : out)
        {
            ASSERT_TRUE(std::isfinite(v)) << "block " << b;
            peak = std::max(peak, std::fabs(v));
        }
    }
}
} // namespace kpmtest::family
