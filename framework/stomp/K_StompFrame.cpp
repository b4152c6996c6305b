#include "stomp/K_StompFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

K_StompFrame::K_StompFrame(audioMasterCallback audioMaster, const StompInfo& stompInfo)
    : K_TableFrame(audioMaster, stompInfo.module, stompInfo.params)
{
}

K_StompFrame::~K_StompFrame() = default;

void K_StompFrame::setCapacity(int size)
{
    capacity = std::clamp(size, 1, static_cast<int>(kMaxBlockCapacity));
    gainBuffer.assign(static_cast<size_t>(capacity), 0.0);
    stateBuffer.assign(static_cast<size_t>(capacity), 0.0f);
    blockGain = gainBuffer.data();
    blockState = stateBuffer.data();
    for (auto& buffer : inputBuffer)
        buffer.assign(static_cast<size_t>(capacity), 0.0);
    resizeBlockBuffers(capacity);
}

void K_StompFrame::setBlockSize(VstInt32 size)
{
    std::lock_guard<std::mutex> setup(setupMutex);
    AudioEffectX::setBlockSize(size);
    rebuildOutsideLock([&] { setCapacity(size); });
}

void K_StompFrame::setSampleRate(float fs)
{
    changeSampleRate(fs,
                     [this](double newRate)
                     {
                         integerRate = static_cast<int>(newRate);
                         if (capacity == 0)
                             setCapacity(blockSize > 0 ? blockSize : kDefaultBlockCapacity);
                         fade.prepare(newRate, values[kOnOff]);
                         prepare(newRate);
                     });
}

void K_StompFrame::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    const int channels = std::min(std::max(info.numInputs, info.numOutputs), static_cast<int>(kMaxChannels));
    if (!isReady() || capacity == 0)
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
    if (isFirstBlock)
    {
        fade.setLastValue(values[kOnOff]);
        firstBlock();
        isFirstBlock = false;
    }
    double* inChunk[kMaxChannels] = {};
    double* outChunk[kMaxChannels] = {};
    for (int done = 0; done < n;)
    {
        const int length = std::min(n - done, capacity);
        for (int c = 0; c < channels; ++c)
        {
            inChunk[c] = inputBuffer[c].data();
            outChunk[c] = out[c] + done;
            kpm::readInput(in[c] + done, inChunk[c], length);
        }
        blockSteady = fade.run(values[kOnOff], length, blockGain, blockState);
        render(inChunk, outChunk, length);
        done += length;
    }
}
