#include "fx/K_FxFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>

void fxCopyText(char* text, const char* source) { kpm::tableCopyText(text, source); }

void fxSwitchText(float value, char* text) { kpm::tableSwitchText(value, text); }

void fxKnobText(float value, char* text) { kpm::tableKnobText(value, text); }

void fxPingPongText(float value, char* text) { fxCopyText(text, value == 1.0f ? "PP" : "MONO"); }

K_FxFrame::K_FxFrame(audioMasterCallback audioMaster, const FxInfo& info)
    : K_TableFrame(audioMaster, info.module, info.params)
    , fxInfo(info)
{
    std::fill(std::begin(applied), std::end(applied), -1.0f);
}

K_FxFrame::~K_FxFrame() = default;

void K_FxFrame::setCapacity(int size)
{
    capacity = std::clamp(size, 1, static_cast<int>(kMaxBlockCapacity));
    gainBuffer.assign(static_cast<size_t>(capacity), 0.0);
    stateBuffer.assign(static_cast<size_t>(capacity), 0.0f);
    blockGain = gainBuffer.data();
    blockState = stateBuffer.data();
    for (int c = 0; c < kMaxChannels; ++c)
    {
        inputBuffer[c].assign(static_cast<size_t>(capacity), 0.0);
        fxIn[c] = inputBuffer[c].data();
    }
    resizeBlockBuffers(capacity);
}

void K_FxFrame::setBlockSize(VstInt32 size)
{
    std::lock_guard<std::mutex> setup(setupMutex);
    AudioEffectX::setBlockSize(size);
    rebuildOutsideLock([&] { setCapacity(size); });
}

void K_FxFrame::setSampleRate(float fs)
{
    // Blocks stay silent while prepare() runs outside the lock, so nothing
    // it rebuilds is in use meanwhile.
    changeSampleRate(fs,
                     [this](double newRate)
                     {
                         integerRate = static_cast<int>(newRate);
                         if (capacity == 0)
                             setCapacity(blockSize > 0 ? blockSize : kDefaultBlockCapacity);
                         std::fill(std::begin(applied), std::end(applied), -1.0f);
                         fade.prepare(newRate, values[kOnOff]);
                         prepare(newRate);
                     });
}

void K_FxFrame::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    const int outputs = std::min(fxInfo.signalsOut, static_cast<int>(kMaxChannels));
    if (!isReady() || capacity == 0)
    {
        silence(out, outputs, n);
        return;
    }
    // An empty block has nothing to ramp over: changes stay pending.
    if (n <= 0)
        return;
    ScopedFlushToZero flushToZero;
    if (isFirstBlock)
    {
        // The first block applies program 0's switch without a fade.
        fade.setLastValue(values[kOnOff]);
        isFirstBlock = false;
    }
    const int inputs = std::min(fxInfo.signalsIn, static_cast<int>(kMaxChannels));
    double* outSlice[kMaxChannels] = {};
    for (int done = 0; done < n;)
    {
        const int length = std::min(n - done, capacity);
        for (int c = 0; c < inputs; ++c)
            kpm::readInput(in[c] + done, fxIn[c], length);
        for (int c = 0; c < outputs; ++c)
            outSlice[c] = out[c] + done;
        fade.run(values[kOnOff], length, blockGain, blockState);
        render(outSlice, length);
        std::copy(std::begin(values), std::end(values), std::begin(applied));
        done += length;
    }
}

void K_FxFrame::setTime(float seconds)
{
    ScopedCriticalSection guard(lock);
    if (isReady())
        kpm::guardedStep([&] { onTime(seconds); });
}

double K_FxFrame::hostTempo()
{
    const VstTimeInfo* info = getTimeInfo(4);
    return info != nullptr ? info->tempo : 0.0;
}
