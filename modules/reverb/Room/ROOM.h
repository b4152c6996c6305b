#pragma once

#include "dsp/IIRFilter.h"
#include "fx/EchoParts.h"
#include "fx/K_FxFrame.h"

#include <algorithm>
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
    // The network runs stage by stage over chunks of at most this many samples.
    static constexpr int kChunk = 64;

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

    // A circular line with one position, read and written in runs of up to
    // kChunk samples. The first kChunk samples are mirrored past the end, so
    // a run read from any index lies in one piece.
    struct Line
    {
        std::vector<double> data;
        int length = 1;
        int position = 0;

        void make(int samples)
        {
            length = samples > 1 ? samples : 1;
            data.assign(static_cast<size_t>(length + kChunk), 0.0);
            position = 0;
        }
        void clear() { std::fill(data.begin(), data.end(), 0.0); }
        // The run that starts `lag` behind `from` (a write position).
        const double* behind(int from, int lag) const { return data.data() + kpm::fx::wrapIndex(from - lag, length); }
        // The run of the samples `lag` behind each next write position.
        const double* behind(int lag) const { return behind(position, lag); }
        // The run of the oldest samples (written length - 1 samples before
        // each next write position).
        const double* oldest() const { return data.data() + (position + 1 < length ? position + 1 : 0); }
        // Writes `count` samples (at most kChunk) at the next positions.
        void push(const double* from, int count)
        {
            const int first = std::min(count, length - position);
            std::copy_n(from, first, data.data() + position);
            if (position < kChunk)
                std::copy_n(from, std::min(first, kChunk - position), data.data() + length + position);
            if (count > first)
            {
                std::copy_n(from + first, count - first, data.data());
                std::copy_n(from + first, count - first, data.data() + length);
            }
            position += count;
            if (position >= length)
                position -= length;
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
    void applyStructuralChange();
    void updateChunkLimit();
    void renderChunk(double** out, int from, int count, bool wraps, bool effectThroughout);
    // The damped feedback of two delay lines over a chunk (p and q may be one).
    void feedBack(DelayLineTaps& p, DelayLineTaps& q, const double* x, int from, int m);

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

    // At most kChunk, as the geometry allows (see updateChunkLimit).
    int chunkLimit = 1;
};
