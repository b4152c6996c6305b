#include "stomp/K_StompFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

K_StompFrame::K_StompFrame(audioMasterCallback audioMaster, const StompInfo& stompInfo)
    : K_ModuleFrame(audioMaster, stompInfo.module)
    , stompParams(stompInfo.params)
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
        fade.run(values[kOnOff], length, blockGain, blockState);
        render(inChunk, outChunk, length);
        done += length;
    }
}

void K_StompFrame::writeText(int index, float value, bool engineText, char* text) const
{
    // The engine may ask for the text of any value: show it as stored.
    value = kpm::storedParameter(value);
    const StompParam& p = stompParams[index];
    if (engineText && p.textOf != nullptr)
        p.textOf(value, text);
    else if (p.text != nullptr)
        p.text(value, text);
    else if (p.kind == StompKind::Switch)
        stompSwitchText(value, text);
    else
        stompKnobText(value, text);
}

void K_StompFrame::getParameterDisplay(VstInt32 index, char* text)
{
    if (!hasParam(index))
    {
        *text = 0;
        return;
    }
    writeText(index, values[index], false, text);
}

void K_StompFrame::getParameterDisplayOf(int index, float value, char* text)
{
    if (!hasParam(index))
    {
        *text = 0;
        return;
    }
    writeText(index, value, true, text);
}

bool K_StompFrame::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (p == nullptr || !hasParam(index))
        return false;
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    const StompParam& param = stompParams[index];
    switch (param.kind)
    {
    case StompKind::Switch:
        record->vst.flags = kVstParameterIsSwitch;
        break;
    case StompKind::Selector:
        record->vst.flags = kVstParameterUsesIntegerMinMax;
        record->vst.minInteger = 0;
        record->vst.maxInteger = param.positions - 1;
        record->vst.stepInteger = 1;
        break;
    default:
        record->vst.flags = kVstParameterUsesFloatStep;
        record->vst.stepFloat = 0.01f;
        break;
    }
    getParameterLabel(index, record->vst.label);
    record->extra[0] = 1;
    return true;
}
