#pragma once

#include "cabinet/FixedCascade.h"
#include "module/K_ModuleFrame.h"

#include <cstddef>
#include <vector>

// The early reflections of a cabinet: tap times (seconds) and signed gains,
// summed in table order.
struct CabinetTaps
{
    static constexpr int kMax = 8;
    const double* time;
    const double* gain;
    int count;
};

template <std::size_t N> constexpr CabinetTaps cabinetTaps(const double (&time)[N], const double (&gain)[N])
{
    static_assert(N >= 1 && N <= CabinetTaps::kMax, "a cabinet has one to eight reflection taps");
    return CabinetTaps{time, gain, static_cast<int>(N)};
}

// Everything that tells one cabinet from another: identity, the cabinet
// cascade, the optional revise cascade after the output gain, the
// reflection taps and the two mix gains. Lives in a namespace constant.
struct CabinetVoicing
{
    ModuleInfo module;
    CascadeTable cabinet;
    CascadeTable revise;
    CabinetTaps taps;
    double reflectionMix;
    double outputGain;
};

constexpr CabinetVoicing makeCabinetVoicing(const char* name, VstInt32 uniqueId, CascadeTable cabinet,
                                            CascadeTable revise, CabinetTaps taps, double reflectionMix,
                                            double outputGain)
{
    return CabinetVoicing{makeModuleInfo(name, uniqueId, 1, 1), cabinet, revise, taps, reflectionMix, outputGain};
}

// The speaker-cabinet engine all cabinet bundles share: a fixed filter
// cascade, early reflections read from a 20 ms line of the cascade output
// through a 1600 Hz low-pass, the mix times the output gain, and for some
// voicings a second cascade after it. No parameters, no programs, mono.
// Time-invariant: every coefficient follows from the voicing and the rate.
class K_CabinetFrame : public K_ModuleFrame
{
public:
    K_CabinetFrame(audioMasterCallback audioMaster, const CabinetVoicing& voicing);
    ~K_CabinetFrame() override;

    // Clears the reflection line; filter states and the write position stay.
    void resume() override;
    void setSampleRate(float rate) override;
    void processDoubleReplacing(double** inputs, double** outputs, VstInt32 frames) override;

    int getNumOfInSig(int) override { return 1; }

    // Writes n frames (1 to kChunk) of the low-passed sum of the taps, times
    // mix, plus the cascade output x, times level, to y; read[k] points at
    // tap k's frame for the first of them.
    using MixReflections = void (*)(const double* const* read, const double* gain, IIRFilter& lowPass, const double* x,
                                    double* y, int n, double mix, double level);

private:
    // Frames run in chunks, each step over the whole chunk before the next.
    static constexpr int kChunk = 64;
    // Frames the line takes beyond the reflections' reach before its last
    // delayLength frames move back to its front.
    static constexpr int kLineSpan = 2048;

    void design(double fs);
    // Room in the line for n more frames at writePos.
    void makeRoom(int n);

    const CabinetVoicing& voicing;
    int intSampleRate = 44100;
    FixedCascade cabiFilters;
    FixedCascade reflectionFilter;
    FixedCascade reviseFilters;
    // The cascades' sections as the chunks run them, gathered once per design.
    FixedChain cabinetChain, reviseChain;

    // The cascade output in one run of memory: each chunk runs the cascade
    // in place at writePos, where its taps read delayLength frames back at
    // most (writePos stays at delayLength or more).
    std::vector<double> delayLine;
    MixReflections mixReflections = nullptr;
    int delayLength = 0;
    int writePos = 0;
    // How many frames back each tap reads, 1 to delayLength.
    int tapBack[CabinetTaps::kMax] = {};
    double tapGain[CabinetTaps::kMax] = {};
};
