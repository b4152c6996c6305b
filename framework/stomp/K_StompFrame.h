#pragma once

#include "dsp/BlockRamp.h"
#include "module/K_FadeFrame.h"
#include "stomp/StompParams.h"

#include <algorithm>

// The frame of every stompbox module: parameter 0 "On/Off" switched through
// the 16 ms crossfade, texts and properties records from the module's table,
// mono (or stereo) jacks, and a block loop that runs under the module's lock
// with flush-to-zero set.
//
// A model builds its DSP in prepare() (called by setSampleRate whenever the
// rate changes) and renders in render(): for each block the frame has already
// run the crossfade into blockGain / blockState. Blocks longer than the size
// given by setBlockSize are rendered in chunks, so the audio thread never
// allocates; empty blocks change nothing; blocks before the first usable rate
// are silent; render() sees non-finite input samples as silence.
class K_StompFrame : public K_FadeFrame<StompParam>
{
public:
    K_StompFrame(audioMasterCallback audioMaster, const StompInfo& info);
    ~K_StompFrame() override;

    void setSampleRate(float fs) override;
    void processDoubleReplacing(double** in, double** out, VstInt32 n) override;

    int getNumOfInSig(int) override { return info.numInputs; }
    int getNumOfOutSig(int) override { return info.numOutputs; }

protected:
    // Renders n samples (n <= the block capacity, n >= 1) per channel.
    virtual void render(double** in, double** out, int n) = 0;
    // The first block after construction, before its crossfade runs.
    virtual void firstBlock() {}

    // The output of sample i: the effect (times its level) while the
    // crossfade state is exactly 1.0, else the dry input, at the fade gain.
    double mix(int i, double effect, double level, double dry) const
    {
        return blockState[i] == 1.0f ? blockGain[i] * effect * level : blockGain[i] * dry;
    }
    // mix() for samples i0 .. i0 + m - 1 of the block, at level.at(i) x scale:
    // out[k] from effect[k] and dry[k]. Without a fade in the block the gain
    // is 1.0 throughout, and a product by it changes no value, so the
    // common case runs as a plain loop the compiler can pack.
    void mixChunk(double* out, const double* effect, const BlockRamp& level, double scale, const double* dry, int i0,
                  int m) const
    {
        if (blockSteady && blockGain[0] == 1.0)
        {
            if (blockState[0] == 1.0f)
                for (int k = 0; k < m; ++k)
                    out[k] = effect[k] * (level.at(i0 + k) * scale);
            else
                std::copy(dry, dry + m, out);
            return;
        }
        for (int k = 0; k < m; ++k)
            out[k] = mix(i0 + k, effect[k], level.at(i0 + k) * scale, dry[k]);
    }

    // No fade ran in the current slice: one gain and one state throughout.
    bool blockSteady = false;

private:
    bool isFirstBlock = true;
};
