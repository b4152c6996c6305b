#pragma once

#include "dsp/IIRFilter.h"
#include "fx/EchoParts.h"
#include "fx/K_FxFrame.h"

#include <memory>
#include <vector>

// A stereo room reverb. The mono sum of the inputs, high-passed at 50 Hz and
// shaped by a two-filter tone stage, is written into a half-second input
// line. Early reflections are 44 taps of that line (11 rows of four columns
// with signed harmonic gains); the late reverb reads it after a pre-delay,
// diffuses it through three all-pass stages and feeds five delay lines with
// damped negative feedback whose taps form the left and right tails.
//
// PreDelay, Dim, Height and Diff move the taps: a change fades the early
// reflections and the late input out, waits for the input line to wrap and
// fades them back in with the new taps, so no read jumps while audible.
class ROOM : public K_FxFrame
{
public:
    static constexpr int kLines = 5;
    static constexpr int kDiffusers = 3;
    static constexpr int kTapRows = 11;
    static constexpr int kTapColumns = 4;

    explicit ROOM(audioMasterCallback audioMaster);

    void resume() override;

protected:
    void prepare(double fs) override;
    void render(double** out, int n) override;
    bool stateText(int index, float value, char* text) override;

private:
    enum Param
    {
        kDecay = 1,
        kPreDelay,
        kTone,
        kMix,
        kDim,
        kHeight,
        kDiff,
        kDirect
    };

    // A circular line with one position.
    struct Line
    {
        std::vector<double> data;
        int length = 1;
        int position = 0;

        void make(int samples)
        {
            length = samples > 1 ? samples : 1;
            data.assign(static_cast<size_t>(length), 0.0);
            position = 0;
        }
        void clear() { std::fill(data.begin(), data.end(), 0.0); }
        // The sample `lag` behind the position.
        double behind(int lag) const { return data[static_cast<size_t>(kpm::fx::wrapIndex(position - lag, length))]; }
        // The sample written length - 1 samples ago.
        double oldest() const { return data[static_cast<size_t>(position + 1 < length ? position + 1 : 0)]; }
        void push(double v)
        {
            data[static_cast<size_t>(position)] = v;
            if (++position >= length)
                position = 0;
        }
    };

    struct DelayLineTaps
    {
        Line line;
        int left = 0;
        int right = 0;
        double low = 0.0;
        double high = 0.0;
        std::unique_ptr<IIRFilter> damping;
        BlockRamp gain;
    };

    int samples(double seconds) const { return static_cast<int>(roomRate * seconds); }
    void clearLines();
    void buildTapTable();
    void setRoomSize();
    void setDimension();
    void setRoomHeight();
    void setDiffusion();
    int preDelayAt(float value) const;

    double roomRate = 44100.0;
    Line inputLine;
    Line diffusers[kDiffusers];
    DelayLineTaps lines[kLines];
    std::unique_ptr<IIRFilter> inputHighPass;
    double tapGains[kTapRows] = {};
    int taps[kTapRows][kTapColumns] = {};
    int columnOffset = 0;

    int roomSize = 0;
    int preDelay = 0;
    int height = 0;
    int dimension = 0;
    int diffusion = 0;
    int roomSizeLow = 0, roomSizeHigh = 0;
    int preDelayLow = 0, preDelayHigh = 0;
    int heightLow = 0, heightHigh = 0;
    int diffusionHigh = 0;
    int dimensionHigh = 0;

    double bandSplit = 0.892;
    double toneFixed = 0.972;
    double toneLow = 0.0;
    double toneFix = 0.0;
    edit<double> toneLowPassCurve{0, 0.965, 0.0, -1.0f, 0.0f, 1.0f, 1.4f};
    edit<double> toneCutCurve{0, 1.0, 0.0, 1.0f, 0.0f, 0.0f, 4.0f};
    edit<double> mixCurve{0, 1.0, 0.0, 1.0f, 0.0f, 0.0f, 1.4f};
    BlockRamp diffusionCoefficient;
    BlockRamp wetLevel;
    BlockRamp toneLowPass;
    BlockRamp toneCut;

    // The structural change: fades of 100 samples around the safe point.
    static constexpr double kFadeLength = 100.0;
    double fadeInCount = kFadeLength;
    double fadeOutCount = kFadeLength;
    bool muted = false;
    bool pending = false;
    bool marks[4] = {};
    bool linesInUse = false;
};
