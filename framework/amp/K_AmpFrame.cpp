/*
 * Runs the parameter glue and the block processing that the amp models share. Parameter calls are
 * filtered by the kind of their row before they reach the base class. A new rate sets the
 * oversampling and calls design(); each block then goes through startBlock(), the registered ramps
 * and runBlock() under the lock. The values seen by a block are kept, so that changed() can
 * compare against them in the next one.
 */
#include "amp/K_AmpFrame.h"

#include "module/ScopedFlushToZero.h"

#include <algorithm>
#include <cstring>

void ampKnobDisplay(float value, char* text) { float2string(10.0f * value, text, kVstMaxParamStrLen); }

void ampSwitchDisplay(float value, char* text) { vst_strncpy(text, value == 1.0f ? "on" : "off", kVstMaxParamStrLen); }

K_AmpFrame::K_AmpFrame(audioMasterCallback audioMaster, const AmpInfo& ampInfo)
    : K_ModuleFrame(audioMaster, ampInfo.module)
    , kinds(ampInfo.kinds)
{
}

K_AmpFrame::~K_AmpFrame() = default;

// hasParam() guards the lookup in kinds. For a reserved row the setter stores nothing and the text
// getters leave the caller's buffer as it is.
bool K_AmpFrame::isStored(int index) const { return hasParam(index) && kinds[index] != AmpParamKind::reserved; }

void K_AmpFrame::setParameter(VstInt32 index, float value)
{
    if (isStored(index))
        K_ModuleFrame::setParameter(index, value);
}

void K_AmpFrame::getParameterName(VstInt32 index, char* text)
{
    if (isStored(index))
        K_ModuleFrame::getParameterName(index, text);
}

void K_AmpFrame::getParameterLabel(VstInt32 index, char* text)
{
    if (isStored(index))
        K_ModuleFrame::getParameterLabel(index, text);
}

void K_AmpFrame::getParameterDisplay(VstInt32 index, char* text)
{
    if (isStored(index))
        getParameterDisplayOf(index, values[index], text);
}

void K_AmpFrame::getParameterDisplayOf(int index, float value, char* text)
{
    if (!isStored(index))
        return;
    // The engine may ask for the text of any value: show it as stored.
    value = kpm::storedParameter(value);
    if (info.params[index].display != nullptr)
        info.params[index].display(value, text);
    else
        ampKnobDisplay(value, text);
}

bool K_AmpFrame::getParameterProperties(VstInt32 index, VstParameterProperties* p)
{
    if (p == nullptr || !hasParam(index))
        return false;
    K_ParameterProperties* record = K_ParameterProperties::cleared(p);
    switch (kinds[index])
    {
    case AmpParamKind::knob:
        record->vst.flags = kVstParameterUsesFloatStep;
        getParameterLabel(index, record->vst.label);
        record->vst.stepFloat = 0.01f;
        record->extra[0] = 1;
        return true;
    case AmpParamKind::toggle:
        record->vst.flags = kVstParameterIsSwitch;
        return true;
    // Selectors land here as well as reserved rows; models that announce a selector go through
    // markedProperties() instead.
    default:
        return false;
    }
}

bool K_AmpFrame::markedProperties(VstInt32 index, VstParameterProperties* p, int selectorLast)
{
    if (p == nullptr || !hasParam(index))
        return false;
    switch (kindOf(index))
    {
    case AmpParamKind::knob:
        return fillMarkedProperties(index, p, ParamProps::Float, 0, 0.01f);
    case AmpParamKind::toggle:
        return fillMarkedProperties(index, p, ParamProps::Switch, 0, 0.0f);
    case AmpParamKind::selector:
        // The last step counts from 0: a selectorLast of 2 passes 3, for the steps 0, 1 and 2.
        return fillMarkedProperties(index, p, ParamProps::Selector, selectorLast + 1, 0.0f);
    default:
        return fillMarkedProperties(index, p, ParamProps::None, 0, 0.0f);
    }
}

void K_AmpFrame::addRamp(GainRamp& ramp)
{
    // Only the address is kept, so a ramp must live as long as the frame uses it.
    if (rampCount < kMaxRamps)
        ramps[rampCount++] = &ramp;
}

void K_AmpFrame::setSampleRate(float rate)
{
    changeSampleRate(rate,
                     [this](double r)
                     {
                         sampleRateInt = static_cast<int>(r);
                         // The upper bound matches the sub-sample buffer of oversampleChunks(),
                         // which holds kMaxOversampling values per base-rate sample.
                         oversampling = std::clamp(oversamplingFor(sampleRateInt), 1, kMaxOversampling);
                         oversamplingFactor = oversampling;
                         currentRate = r;
                         // No value from 0 to 1 equals -1, so changed() reports such parameters as
                         // changed in the first block after a new rate.
                         std::fill(std::begin(previousValue), std::end(previousValue), -1.0f);
                         // Comes last because design() reads the rate and oversampling set above.
                         design();
                     });
}

void K_AmpFrame::processDoubleReplacing(double** inputs, double** outputs, VstInt32 n)
{
    ScopedCriticalSection guard(lock);
    // An empty block would ask for glides of no samples: the knob changes
    // wait for the next block that has frames.
    if (n <= 0)
        return;
    if (!isReady())
    {
        silence(outputs, 1, n);
        return;
    }
    ScopedFlushToZero flushToZero;
    try
    {
        // Sets the ramp targets, so it has to run before begin() spreads the way to them over n
        // samples.
        startBlock(n);
        for (int i = 0; i < rampCount; ++i)
            ramps[i]->begin(n);
        runBlock(inputs[0], outputs[0], n);
        for (int i = 0; i < rampCount; ++i)
            ramps[i]->end();
        // Rows past the table never change: only the table's are compared.
        std::copy(values, values + info.numParams, previousValue);
    }
    catch (...)
    {
        // The chain may have stopped halfway through the block, so the whole output is overwritten
        // with silence.
        dropPreparedRate();
        silence(outputs, 1, n);
    }
}
