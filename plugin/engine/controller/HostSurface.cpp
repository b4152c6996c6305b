// What a host sees of the processor: the nine parameters that mirror the
// interfaces' pedals and switches, the bank's 128 patches as programs, and
// the state chunk.
#include "HostPipe.h"
#include "InstController.h"
#include "StateChunk.h"

#include <unistd.h>

#include <cmath>

namespace
{
struct HostParameterSpec
{
    const char* label;
    int type;
    int target;
};

// PARAM_LABELS, PARAM_RTM_TYPES, PARAM_RTM_TARGETS.
constexpr HostParameterSpec hostParameterSpecs[DspMain::numHostParameters] = {
    {"Q7vFS", 5, 0},    {"Q7vFP", 4, 0},    {"K3.8vFS1", 2, 0}, {"K3.8vFS2", 2, 1}, {"K3.8vFS3", 2, 2},
    {"K3.8vFS4", 2, 3}, {"K3.8vFS5", 2, 4}, {"K3.8vPSW", 3, 0}, {"K3.8vPDL", 1, 0}};

bool isHostIndex(int index) { return index >= 0 && index < DspMain::numHostParameters; }

// The control value a parameter value stands for.
int controlValue(int index, float value)
{
    const int type = hostParameterSpecs[index].type;
    if (type == 1 || type == 4)
    {
        if (!(value > 0.0f))
            return 0;
        return (int)std::fmin(std::trunc((double)value * 128.0), 127.0);
    }
    return value >= 1.0f ? 127 : 0;
}

// One parameter as JUCE's wrapper sees it; the values live in the processor.
class HostParameter : public juce::AudioProcessorParameter
{
public:
    HostParameter(DspMain& owner, int i)
        : dsp(owner)
        , index(i)
    {
    }

    float getValue() const override { return dsp.getHostParameter(index); }
    void setValue(float value) override { dsp.setHostParameter(index, value); }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName(int maximumLength) const override
    {
        return DspMain::getHostParameterName(index).substring(0, maximumLength);
    }
    juce::String getLabel() const override { return {}; }
    juce::String getText(float, int) const override { return dsp.getHostParameterText(index); }
    float getValueForText(const juce::String& text) const override { return text.getFloatValue() / 127.0f; }
    bool isAutomatable() const override { return true; }
    bool isDiscrete() const override { return false; }

private:
    DspMain& dsp;
    int index;
};
} // namespace

void DspMain::_addHostParameters()
{
    for (int i = 0; i < numHostParameters; ++i)
        addParameter(new HostParameter(*this, i));
}

float DspMain::getHostParameter(int index) const
{
    return isHostIndex(index) ? hostParameters[index].load(std::memory_order_relaxed) : 0.0f;
}

void DspMain::setHostParameter(int index, float value)
{
    if (!isHostIndex(index))
        return;
    hostParameters[index].store(value, std::memory_order_relaxed);
    if (!initialised.load() || assigner == nullptr || forwardingHardware.load())
        return;
    VendorIO::KPMRequest request{hostParameterSpecs[index].type, hostParameterSpecs[index].target,
                                 controlValue(index, value)};
    if (controller != nullptr)
        controller->automationControlReceived(&request);
}

juce::String DspMain::getHostParameterName(int index)
{
    return isHostIndex(index) ? juce::String(hostParameterSpecs[index].label) : juce::String();
}

juce::String DspMain::getHostParameterText(int index) const
{
    return isHostIndex(index) ? juce::String(controlValue(index, getHostParameter(index))) : juce::String();
}

void DspMain::automate(const VendorIO::KPMRequest& request)
{
    int index = -1;
    switch (request.type)
    {
    case 5:
        index = 0;
        break;
    case 4:
        index = 1;
        break;
    case 2:
        if (request.target >= 0 && request.target <= 4)
            index = request.target + 2;
        break;
    case 3:
        index = 7;
        break;
    case 1:
        index = 8;
        break;
    default:
        break;
    }
    if (index < 0)
        return;
    const float value = (float)request.value / 127.0f;
    hostParameters[index].store(value, std::memory_order_relaxed);
    // The value came from the hardware: the host hears of it, the assigner
    // already has it.
    forwardingHardware = true;
    getParameters()[index]->setValueNotifyingHost(value);
    forwardingHardware = false;
}

const juce::String DspMain::getProgramName(int index)
{
    _initIfNot();
    const auto* list = patchManager.patchGetList();
    return list != nullptr && index >= 0 && index < list->size() ? (*list)[index] : juce::String();
}

void DspMain::setCurrentProgram(int index)
{
    _initIfNot();
    if (index == patchIndex || index < 0 || index >= numPrograms)
        return;
    _setProgram(index);
    if (auto* c = dynamic_cast<InstController*>(controller.get()))
    {
        c->RequestKPM(new InstContMesUpdateAllUIExcPatchMan());
        c->RequestKPM(new InstContMesUpdatePatchMan());
    }
}

void DspMain::getStateInformation(juce::MemoryBlock& block)
{
    if (!initialised.load())
        return;
    StateChunk::Header header;
    header.bankPath = patchManager.bankGetCurrentPath();
    header.inputSource = inputSource.load();
    header.master = outStage != nullptr ? outStage->getMaster() : 0.0f;
    header.patchIndex = patchIndex;
    header.edited = edited;
    StateChunk::write(header, block);
    if (currentPatch != nullptr && assigner != nullptr)
        currentPatch->getBuf(block, assigner.get());
}

void DspMain::setStateInformation(const void* data, int size)
{
    StateChunk::Header header;
    if (!_initIfNot() || size < 0 || !StateChunk::read(data, (std::size_t)size, header))
        return;

    const bool selected = header.bankPath.isNotEmpty() && patchManager.bankSelect(header.bankPath);
    if (header.inputSourceValid)
        setInputSource(header.inputSource);
    if (header.masterValid && outStage != nullptr)
        outStage->setMaster(header.master);
    patchIndex = selected ? header.patchIndex : 0;

    // One report for the whole state, however many of its patches fail.
    bool invalid = false;
    juce::MemoryBlock stored;
    if (originalPatch != nullptr && patchManager.patchGetPatch(patchIndex, stored))
        invalid = !originalPatch->setBuf(stored);

    const auto* bytes = static_cast<const char*>(data);
    juce::MemoryBlock chunk(bytes + StateChunk::headerSize, (std::size_t)size - StateChunk::headerSize);
    if (currentPatch != nullptr && chunk.getSize() > 0)
    {
        if (currentPatch->setBuf(chunk))
        {
            invalid = !currentPatch->execBuf(assigner.get()) || invalid;
            _switchOrgCur(curOrgCurrent);
        }
        else
            invalid = true;
    }
    if (invalid)
        _reportInvalidPatch();
    edited = header.edited;

    if (auto* c = dynamic_cast<InstController*>(controller.get()))
    {
        c->RequestKPM(new InstContMesUpdateAllUIExcPatchMan());
        c->RequestKPM(new InstContMesUpdatePatchMan());
    }
}

// -- the pipe to the standalone host ----------------------------------------

bool DspMain::_connectPipe()
{
    // Only the host process this plug-in runs in has a pipe of this name.
    const auto path = HostPipe::pipePath(getpid(), false);
    return path.isNotEmpty() && pipeLink.connect(path, pipeTimeoutMs);
}

void DspMain::connectionMade() { pipeLink.send(HostPipe::payloadOf(HostPipe::inquiryRequest)); }

void DspMain::messageReceived(const juce::MemoryBlock& message)
{
    if (HostPipe::payloadIs(message, HostPipe::isKpmHost))
        insideOwnHost = true;
    if (pipeConnected.load())
        pipeLink.send(HostPipe::payloadOf(HostPipe::inquiryReceived));
}
