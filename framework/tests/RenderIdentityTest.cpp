// Every bundle's output, bit for bit, against digests the code wrote before a
// change that was meant to change no sample (a speed-up, a refactor). Each
// bundle renders three seconds of a plucked chord at 44.1 and 48 kHz in blocks
// of changing length while its knobs move, and the digest covers every
// output sample.
//
// Rewrite the reference after a change that is meant to change the sound:
//   KPM_WRITE_RENDER_REFERENCE=1 ctest -j1 -R RenderIdentity
// (each bundle's line is replaced; the file is kept sorted).

#include "ModuleHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace kpmtest;

namespace
{
std::vector<std::string> listedBundles()
{
    std::vector<std::string> types;
    std::stringstream in(KPM_RENDER_BUNDLES);
    std::string type;
    while (std::getline(in, type, ','))
        if (!type.empty())
            types.push_back(type);
    return types;
}

// A chord of three plucked strings with a few decaying partials each,
// struck again every 0.6 s, the right channel a little weaker and later.
double pluckedChord(long n, double rate, int channel)
{
    const double notes[] = {82.41, 123.47, 164.81};
    const double t = static_cast<double>(n) / rate - 0.003 * channel;
    if (t < 0.0)
        return 0.0;
    const double since = std::fmod(t, 0.6);
    double v = 0.0;
    for (int s = 0; s < 3; ++s)
    {
        const double ts = since - 0.01 * s;
        if (ts < 0.0)
            continue;
        for (int k = 1; k <= 4; ++k)
            v += std::exp(-(2.0 + 1.5 * k) * ts) * std::sin(2.0 * M_PI * notes[s] * k * ts) / k;
    }
    return (0.25 - 0.05 * channel) * v;
}

std::uint64_t render(const std::string& type, float rate)
{
    auto m = Module::load(type);
    if (!m || !m->object)
        return 0;
    m->setup(512, rate);
    const int ins = std::max(1, static_cast<int>(m->effect->numInputs));
    const int outs = std::max(1, static_cast<int>(m->effect->numOutputs));
    std::vector<std::vector<double>> in(8, std::vector<double>(512)), out(8, std::vector<double>(512));
    double* inp[8];
    double* outp[8];
    for (int c = 0; c < 8; ++c)
    {
        inp[c] = in[c].data();
        outp[c] = out[c].data();
    }
    for (int p = 0; p < m->numParams; ++p)
        m->object->setParameter(p, p == 0 ? 1.0f : 0.5f);
    SampleDigest d;
    const long total = static_cast<long>(3.0 * rate);
    const int lengths[] = {64, 64, 1, 200, 512, 37, 64, 128};
    long t = 0;
    for (int round = 0; t < total; ++round)
    {
        const int n = static_cast<int>(std::min<long>(lengths[round % 8], total - t));
        for (int c = 0; c < ins; ++c)
            for (int i = 0; i < n; ++i)
                in[c][static_cast<size_t>(i)] = pluckedChord(t + i, rate, c % 2);
        // Knob moves: every parameter walks through its range, one at a
        // time and all together, so that glides and switches run.
        if (round % 40 == 20)
            for (int p = 1; p < m->numParams; ++p)
                m->object->setParameter(p, static_cast<float>(((round / 40 + 3 * p) % 11) / 10.0));
        else if (round % 40 == 0 && m->numParams > 1)
            m->object->setParameter(1 + (round / 40) % (m->numParams - 1), static_cast<float>((round % 7) / 6.0));
        for (int c = 0; c < outs; ++c)
            std::fill(out[c].begin(), out[c].begin() + n, 0.0);
        m->process(inp, outp, n);
        for (int c = 0; c < outs; ++c)
            for (int i = 0; i < n; ++i)
                d.add(out[c][static_cast<size_t>(i)]);
        t += n;
    }
    return d.h;
}

std::string key(const std::string& type, float rate)
{
    char buf[128];
    std::snprintf(buf, sizeof buf, "%s %.0f", type.c_str(), static_cast<double>(rate));
    return buf;
}

std::map<std::string, std::string> readReference()
{
    std::map<std::string, std::string> ref;
    std::ifstream file(KPM_RENDER_REFERENCE);
    std::string line;
    while (std::getline(file, line))
    {
        if (line.empty() || line[0] == '#')
            continue;
        const auto last = line.rfind(' ');
        if (last != std::string::npos)
            ref[line.substr(0, last)] = line.substr(last + 1);
    }
    return ref;
}

void writeLine(const std::string& k, const std::string& digest)
{
    std::map<std::string, std::string> ref = readReference();
    ref[k] = digest;
    std::ofstream file(KPM_RENDER_REFERENCE, std::ios::trunc);
    file << "# bundle, rate, digest of its output (framework/tests/RenderIdentityTest.cpp)\n";
    for (const auto& [name, value] : ref)
        file << name << ' ' << value << '\n';
}

class RenderIdentity : public ::testing::TestWithParam<std::string>
{
};

TEST_P(RenderIdentity, OutputMatchesTheReferenceBitForBit)
{
    const bool write = std::getenv("KPM_WRITE_RENDER_REFERENCE") != nullptr;
    const std::map<std::string, std::string> ref = readReference();
    for (float rate : {44100.0f, 48000.0f})
    {
        const std::uint64_t h = render(GetParam(), rate);
        ASSERT_NE(h, 0u) << GetParam() << " does not load";
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(h));
        const std::string k = key(GetParam(), rate);
        if (write)
        {
            writeLine(k, digest);
            continue;
        }
        const auto found = ref.find(k);
        // A bundle newer than the reference has nothing to match yet.
        if (found == ref.end())
        {
            std::printf("no reference for %s yet (digest %s)\n", k.c_str(), digest);
            continue;
        }
        EXPECT_EQ(found->second, digest) << k << ": the output changed";
    }
}

INSTANTIATE_TEST_SUITE_P(Bundles, RenderIdentity, ::testing::ValuesIn(listedBundles()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });
} // namespace
