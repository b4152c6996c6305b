#include "fx/K_FxFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>

void fxCopyText(char* text, const char* source) { kpm::tableCopyText(text, source); }

void fxSwitchText(float value, char* text) { kpm::tableSwitchText(value, text); }

void fxKnobText(float value, char* text) { kpm::tableKnobText(value, text); }

void fxPingPongText(float value, char* text) { fxCopyText(text, value == 1.0f ? "PP" : "MONO"); }

K_FxFrame::K_FxFrame(audioMasterCallback audioMaster, const FxInfo& info)
    : K_FadeFrame(audioMaster, info.module, info.params)
    , fxInfo(info)
{
    std::fill(std::begin(applied), std::end(applied), -1.0f);
}

K_FxFrame::~K_FxFrame() = default;

void K_FxFrame::setSampleRate(float fs)
{
    // Blocks stay silent while prepare() runs outside the lock, so nothing
    // it rebuilds is in use meanwhile.
    changeRate(fs, [this] { std::fill(std::begin(applied), std::end(applied), -1.0f); });
}

void K_FxFrame::processDoubleReplacing(double** in, double** out, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    const int outputs = std::min(fxInfo.signalsOut, static_cast<int>(kMaxChannels));
    if (!isReady() || getBlockCapacity() == 0)
    {
        silence(out, outputs, n);
        return;
    }
    // An empty block has nothing to ramp over: changes stay pending.
    if (n <= 0)
        return;
    ScopedFlushToZero flushToZero;
    const int capacity = getBlockCapacity();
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
        runFade(length);
        render(outSlice, length);
        // Rows past the table never change: only the table's are compared.
        std::copy(values, values + info.numParams, applied);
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
