#pragma once

// What every modulation and pitch bundle shares, checked from a table of
// bundles: identity and jacks, names, labels and texts, properties records,
// programs, and bounded output at extreme settings. A family test defines
// bundles() and instantiates FxBundle over it.

#include "FamilyChecks.h"
#include "FxTestTools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace fxtest
{
using namespace kpmtest::family::kinds;

struct ParamRow
{
    const char* name;
    const char* label;
    kpmtest::family::Record kind;
    float step;       // stepFloat of a knob, maxInteger of a selector
    const char* text; // the text of the program value
};

struct TextRow
{
    int index;
    float value;
    const char* text;
};

struct BundleRow
{
    const char* type;
    const char* name;
    const char* id;
    int vstInputs, vstOutputs, signalsIn, signalsOut;
    std::vector<ParamRow> params;
    std::vector<TextRow> texts;
};

inline std::ostream& operator<<(std::ostream& os, const BundleRow& b) { return os << b.type; }

// A row as the shared checks read it.
inline kpmtest::family::Param check(const ParamRow& p) { return {p.name, p.label, p.kind, p.step, p.text, p.text}; }

class FxBundle : public ::testing::TestWithParam<BundleRow>
{
};

inline std::string bundleName(const ::testing::TestParamInfo<BundleRow>& info) { return info.param.type; }
} // namespace fxtest

using fxtest::FxBundle;

TEST_P(FxBundle, IdentityAndJacks)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    kpmtest::family::checkIdentity(*m, {b.name, b.name, kpmtest::family::fourCC(b.id), b.vstInputs, b.vstOutputs,
                                        b.signalsIn, b.signalsOut, static_cast<int>(b.params.size())});
}

TEST_P(FxBundle, NamesLabelsAndTexts)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        kpmtest::family::checkTexts(*m, static_cast<int>(i), check(b.params[i]));
    EXPECT_EQ(m->displayOf(0, 0.99f), "off");
    for (const TextRow& t : b.texts)
        EXPECT_EQ(m->displayOf(t.index, t.value), t.text)
            << b.params[static_cast<size_t>(t.index)].name << " at " << t.value;
    kpmtest::family::checkOutside(*m, static_cast<int>(b.params.size()));
}

TEST_P(FxBundle, PropertiesRecords)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    for (size_t i = 0; i < b.params.size(); ++i)
        kpmtest::family::checkRecord(*m, static_cast<int>(i), check(b.params[i]));
}

TEST_P(FxBundle, ProgramsStartAsInitAndKeepTheirValues)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    auto m = make(b.type);
    ASSERT_TRUE(m && m->object);
    kpmtest::family::checkPrograms(*m, 2, "Wide");
}

// A minute of loud noise with every knob at 0, then at 1, in blocks longer
// than the LFO records and in short ones: the output stays finite and bounded.
TEST_P(FxBundle, StaysBoundedForAMinuteAtExtremeSettings)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    for (float setting : {0.0f, 1.0f})
    {
        auto m = make(b.type, 4096);
        ASSERT_TRUE(m && m->object);
        for (size_t j = 1; j < b.params.size(); ++j)
            m->object->setParameter(static_cast<VstInt32>(j), setting);
        std::mt19937 gen(7);
        std::uniform_real_distribution<double> dist(-1.0, 1.0);
        Signal in(static_cast<size_t>(kRate) * 30);
        double worst = 0.0;
        for (int half = 0; half < 2; ++half)
        {
            for (double& x : in)
                x = dist(gen);
            const std::vector<Signal> out = run(*m, in, half == 0 ? 50000 : 37);
            for (const Signal& s : out)
                for (double y : s)
                    worst = std::isfinite(y) ? std::max(worst, std::abs(y)) : 1e300;
        }
        EXPECT_LT(worst, 64.0) << "knobs at " << setting;
    }
}

// With steady knobs the output does not depend on how the host cuts the
// stream into blocks (after a first block of the same length).
TEST_P(FxBundle, SteadyOutputDoesNotDependOnHowTheStreamIsCut)
{
    using namespace fxtest;
    const BundleRow& b = GetParam();
    const size_t length = 32768;
    Signal in(length);
    for (size_t i = 0; i < length; ++i)
        in[i] = 0.4 * std::sin(2.0 * M_PI * 196.0 * static_cast<double>(i) / kRate) *
                (1.0 - 0.5 * std::cos(2.0 * M_PI * 3.0 * static_cast<double>(i) / kRate));
    auto render = [&](const std::vector<int>& sizes)
    {
        auto m = make(b.type, 512);
        const int outputs = std::max(1, static_cast<int>(m->effect->numOutputs));
        std::vector<Signal> out(static_cast<size_t>(outputs), Signal(length, 0.0));
        Signal copy(in);
        size_t k = 0;
        for (size_t done = 0; done < length;)
        {
            const int n = static_cast<int>(
                std::min<size_t>(static_cast<size_t>(sizes[std::min(k++, sizes.size() - 1)]), length - done));
            double* ins[2] = {copy.data() + done, copy.data() + done};
            double* outs[2] = {out[0].data() + done, out[static_cast<size_t>(outputs - 1)].data() + done};
            m->process(ins, outs, n);
            done += static_cast<size_t>(n);
        }
        return out;
    };
    const std::vector<Signal> reference = render({64});
    for (const std::vector<int>& sizes : {std::vector<int>{64, 96}, std::vector<int>{64, 1, 333, 17, 512, 7}})
    {
        const std::vector<Signal> cut = render(sizes);
        for (size_t c = 0; c < cut.size(); ++c)
            for (size_t i = 0; i < length; ++i)
                ASSERT_NEAR(cut[c][i], reference[c][i], 1e-12) << "output " << c << " sample " << i;
    }
}
