/*
 * Runs a stompbox block under the module's lock: silence until a rate is prepared, otherwise chunk
 * by chunk through input copy, crossfade and the model's render().
 */
#include "stomp/K_StompFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

K_StompFrame::K_StompFrame(audioMasterCallback audioMaster, const StompInfo& stompInfo)
    : K_FadeFrame(audioMaster, stompInfo.module, stompInfo.params)
{
}

K_StompFrame::~K_StompFrame() = default;

void K_StompFrame::setSampleRate(float fs)
{
    changeRate(fs, [] {});
}

void K_StompFrame::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    const int channels = std::min(std::max(info.numInputs, info.numOutputs), static_cast<int>(kMaxChannels));
    if (!isReady() || getBlockCapacity() == 0)
    {
        // No usable rate, so no filters to run: pass silence.
        silence(out, std::min(info.numOutputs, static_cast<int>(kMaxChannels)), n);
        return;
    }
    // An empty block has nothing to glide or ramp over: the knob changes stay
    // pending for the next block.
    if (n <= 0)
        return;
    ScopedFlushToZero flushToZero;
    const int capacity = getBlockCapacity();
    if (isFirstBlock)
    {
        // Hands the fade the current switch value before its first run.
        fade.setLastValue(values[kOnOff]);
        firstBlock();
        isFirstBlock = false;
    }
    double* inChunk[kMaxChannels] = {};
    double* outChunk[kMaxChannels] = {};
    for (int done = 0; done < n;)
    {
        // With a capacity of 512, a block of 1200 runs as 512, 512 and 176.
        const int length = std::min(n - done, capacity);
        for (int c = 0; c < channels; ++c)
        {
            inChunk[c] = blockInput[c];
            outChunk[c] = out[c] + done;
            // Every channel of the chunk is copied before render() writes output, so a host may
            // pass the same buffers for both.
            kpm::readInput(in[c] + done, inChunk[c], length);
        }
        // Must precede render(), whose mix() and mixChunk() read this chunk's gains and states
        // from index 0.
        blockSteady = runFade(length);
        render(inChunk, outChunk, length);
        done += length;
    }
}
