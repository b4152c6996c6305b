/*
 * Wraps one effect module as a graph item: it loads the module through DspLoader, tabulates its
 * parameter properties and defaults, and translates between the integer steps of the controls and
 * the 0..1 floats of the module. Edits, taps and time changes go to the module, then into the
 * stored values in current where asked, and on through the description's links. appendChunk writes
 * the type name and stored values as a fixed-size record, which the record constructor reads back.
 * Calls from the module arrive through the listener, whose mode decides what the float means.
 * Without a module the item still answers with fallback jack counts and keeps the values of its
 * record.
 */
#include "TypeLib.h"

#include "KXMLLib.h"
#include "TunerLib.h"
#include "hosting/DspLoader.h"
#include "hosting/HostCallback.h"
#include "hosting/ModuleLoaderCore.h"
#include "hosting/TypeNames.h"

#include <cmath>
#include <cstring>

namespace
{
// Bits of one flags field, so a parameter can carry several at once.
constexpr VstInt32 flagIsSwitch = 1;
constexpr VstInt32 flagUsesIntegerMinMax = 2;
constexpr VstInt32 flagUsesFloatStep = 4;

constexpr VstInt32 opcodeParamLabel = 6;
constexpr VstInt32 opcodeParamDisplay = 7;
constexpr VstInt32 opcodeParamName = 8;

// Module texts are short; the buffer is generous so a module that writes
// more than VST's limits cannot overrun it.
constexpr int textBufferSize = 256;

const char* const knownCtrlTypes[] = {"Knob",   "Led",  "PushKey", "Slider", "LedSlider", "ImgKey",
                                      "ImgPrm", "LedT", "Toggle",  "Tap",    "IncKey",    "NInputKey"};

bool isKnownCtrlType(const juce::String& type)
{
    // The match is exact and case-sensitive: "knob" does not pass for "Knob".
    for (const char* known : knownCtrlTypes)
        if (type == known)
            return true;
    return false;
}

} // namespace

//==============================================================================
void TypeLib::runSilentBlock(K_TypeBase* target, bool inPlace)
{
    // 8 input channels reading zeros and 8 output channels writing a sink:
    // more than any module uses. In place, input and output are one block.
    double zeros[silentFrames] = {};
    double sink[silentFrames] = {};
    double* in[8];
    double* out[8];
    for (int i = 0; i < 8; ++i)
    {
        in[i] = zeros;
        // All channels may share one block because nothing reads the output afterwards; the run
        // matters only for what it does to the module's internal state.
        out[i] = inPlace ? zeros : sink;
    }
    target->processDoubleReplacing(in, inPlace ? in : out, silentFrames);
}

//==============================================================================
PrmPropLib::PrmPropLib(std::unique_ptr<K_ParameterProperties> record)
    : properties(std::move(record))
{
    if (properties != nullptr)
    {
        const VstParameterProperties& p = properties->vst;
        // steps is the highest step number, so a parameter has steps + 1 positions. An integer
        // range wins over a float step, and that over the switch flag: a range of 0 to 10 gives
        // 10, a float step of 0.25 gives 4.
        if ((p.flags & flagUsesIntegerMinMax) != 0)
            steps = p.maxInteger - p.minInteger;
        else if ((p.flags & flagUsesFloatStep) != 0)
            steps = p.smallStepFloat != 0.0f ? static_cast<int>(1.0f / p.smallStepFloat) : 0;
        else if ((p.flags & flagIsSwitch) != 0)
            steps = 1;
    }
    // A parameter without usable step information (also a reversed integer
    // range) gets the fine default range.
    if (steps <= 0)
        steps = defaultSteps;
}

bool PrmPropLib::isSwitch() const { return properties != nullptr && (properties->vst.flags & flagIsSwitch) != 0; }

float PrmPropLib::toFloat(int step) const
{
    if (properties == nullptr)
        return 0.0f;
    if (isSwitch())
        return step > 0 ? 1.0f : 0.0f;
    if (step <= 0)
        return 0.0f;
    if (step >= steps)
        return 1.0f;
    // Inner steps map to the middle of their slice of 0..1, while both ends are pinned to exactly
    // 0 and 1 above. With steps = 4 there are 5 slices, and step 1 becomes (0.2 + 0.4) / 2 = 0.3,
    // which toStep turns back into 1.
    const float n = static_cast<float>(steps + 1);
    const float value = (static_cast<float>(step) / n + static_cast<float>(step + 1) / n) * 0.5f;
    return std::clamp(value, 0.0f, 1.0f);
}

int PrmPropLib::toStep(float value) const
{
    if (properties == nullptr)
        return 0;
    // A switch counts as on only at full value; 0.99 still reads as 0.
    if (isSwitch())
        return value >= 1.0f ? 1 : 0;
    // Converting NaN or infinity to int is undefined, so they are settled here: positive infinity
    // gives the top step, NaN and negative infinity give 0.
    if (!std::isfinite(value))
        return value > 0.0f ? steps : 0;
    const int n = steps + 1;
    // The 0.1 keeps a float just under a slice border from falling one step low. With n = 10, 0.7f
    // scales to slightly less than 7 and would truncate to 6; with the offset it gives 7. A value
    // of 1.0 reaches n + 0.1 and is caught by the upper check.
    const double scaled = static_cast<double>(value) * n + 0.1;
    if (scaled < 0.0)
        return 0;
    if (scaled >= n)
        return steps;
    return static_cast<int>(scaled);
}

//==============================================================================
TypeListner::TypeListner(TypeLib* targetLib)
    : Mediator<TypeLib>(targetLib)
{
}

void TypeListner::CallBack(float value)
{
    if (target != nullptr)
        target->CallBack(value);
}

//==============================================================================
TypeLib::TypeLib(const juce::String& typeName, ItemOwner* itemOwner, bool withDsp, bool withGui)
    : NetListItem(itemOwner, kindNone)
{
    key = typeName;
    if (key.isNotEmpty())
    {
        if (withDsp)
            initDSP();
        if (withGui)
            initGUI();
    }
    tapState = std::make_unique<TapState>();
}

TypeLib::TypeLib(const char* record, ItemOwner* itemOwner, bool withGui)
    : NetListItem(itemOwner, kindNone)
{
    // The extra byte is for the terminating zero; appendChunk writes the name with the same size.
    char name[maxNameLength + 1] = {};
    win16bitascstr2mac8bitstr(name, record, maxNameLength + 1);
    key = TransferTypeName(name);

    if (key.isNotEmpty())
    {
        // Has to come before the loop: it creates the module that receives the values and fills
        // the defaults that stand in for values that are not numbers.
        initDSP();
        for (int index = 0; index < maxModuleParameters; ++index)
        {
            // Records hold the floats as little-endian bits. Going through an integer and memcpy
            // gives the same value on either byte order and needs no aligned access.
            const juce::uint32 bits = juce::ByteOrder::littleEndianInt(record + valuesOffset + 4 * index);
            float value;
            std::memcpy(&value, &bits, 4);
            // Stored values come from files and host state: a value that is
            // not a number goes back to the module's default, any other is
            // kept within 0..1.
            value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : defaults[index];
            current[index] = value;
            if (module != nullptr)
                module->setParameter(index, value);
        }
        if (module == nullptr)
        {
            // The raw bytes are kept, not the clamped values, so that appendChunk can write back
            // exactly what was read when the module could not be created.
            keepStoredValues = true;
            std::memcpy(storedValues, record + valuesOffset, sizeof(storedValues));
        }
        if (withGui)
            initGUI();
    }
    tapState = std::make_unique<TapState>();
}

TypeLib::~TypeLib()
{
    table.clear();
    tapState.reset();
    if (module != nullptr)
    {
        // The module holds a pointer to the listener, so it is detached and disposed of before the
        // listener is destroyed. Swapping these steps would leave the module with a dangling
        // pointer while it shuts down.
        module->setListner(nullptr);
        FxInstance::dispose(module);
        module = nullptr;
    }
    listener.reset();
}

bool TypeLib::isDspValid(const TypeLib* item) { return item != nullptr && item->module != nullptr; }

void TypeLib::initDSP()
{
    if (dspInitialised)
        return;
    try
    {
        // Created before the module because setupModule hands it over.
        listener = std::make_unique<TypeListner>(this);
        auto* loader = DspLoader::getInstance();
        module = loader != nullptr ? loader->create(key) : nullptr;
        if (module == nullptr)
        {
            // A type without a module counts as initialised too, so later calls do not search for
            // it again.
            dspInitialised = true;
            return;
        }

        // The owning instance's values: another instance may run at a smaller
        // block size.
        const int blockSize = owner != nullptr ? owner->getBlockSize() : HostState::getBlockSize();
        const double rate = owner != nullptr ? owner->getSampleRate() : HostState::getSampleRate();
        setupModule(module, blockSize, rate, listener.get());

        paramCount = moduleParameterCount(module);
        table.clear();
        for (int index = 0; index < paramCount; ++index)
        {
            auto record = std::make_unique<K_ParameterProperties>();
            readParameterProperties(module, index, *record);
            table.push_back(std::make_unique<PrmPropLib>(std::move(record)));
            // What the module reports right after setup becomes both the default, to which
            // initPrms returns, and the first stored value.
            const float value = module->getParameter(index);
            defaults[index] = value;
            current[index] = value;
        }
        dspInitialised = true;
    }
    catch (...)
    {
        // Left as far as it got.
    }
}

void TypeLib::setBlockSize(int frames)
{
    if (module != nullptr)
        module->setBlockSize(frames);
}

void TypeLib::setSampleRate(double rate)
{
    if (module != nullptr)
        module->setSampleRate(static_cast<float>(rate));
}

void TypeLib::processReplacing(double** in, double** out, int frames)
{
    // Without a module the output buffers stay as the caller left them; the input is not copied
    // through.
    if (module != nullptr)
        module->processDoubleReplacing(in, out, frames);
}

void TypeLib::efx_buf_clear()
{
    if (module == nullptr)
        return;
    // Parameter 0 is held at 0 for one silent block and then restored from the module's live
    // value. current is left alone, so the stored state does not change.
    const float saved = module->getParameter(0);
    module->setParameter(0, 0.0f);
    runSilentBlock(module, false);
    module->setParameter(0, saved);
}

bool TypeLib::efx_copy_chain(FxChainSink& chain)
{
    // Without an installed editor factory there is no drawable, and the item reports false instead
    // of joining the chain.
    ItemUI* itemUI = createUIOnDemand();
    if (itemUI == nullptr)
        return false;
    chain.addItemAndState(itemUI, *this);
    return true;
}

// With no module the item presents itself as an effect with one input jack of two signals and one
// output jack of one signal, both starting at 0. The dry input is then -1, meaning none.
int TypeLib::getNumOfInJacks() { return module != nullptr ? module->getNumOfInJacks() : 1; }
int TypeLib::getNumOfOutJacks() { return module != nullptr ? module->getNumOfOutJacks() : 1; }
int TypeLib::getNumOfInSig(int jack) { return module != nullptr ? module->getNumOfInSig(jack) : 2; }
int TypeLib::getNumOfOutSig(int jack) { return module != nullptr ? module->getNumOfOutSig(jack) : 1; }
int TypeLib::getStartNumInSig(int jack) { return module != nullptr ? module->getStartNumInSig(jack) : 0; }
int TypeLib::getStartNumOutSig(int jack) { return module != nullptr ? module->getStartNumOutSig(jack) : 0; }
int TypeLib::getDryInSigNum() { return module != nullptr ? module->getDryInSigNum() : -1; }

int TypeLib::stepOf(int index, float value) const
{
    // Callers may pass any index below maxModuleParameters, which can exceed the module's own
    // count: with 6 entries in the table, index 10 gives step 0.
    if (index < 0 || index >= static_cast<int>(table.size()) || table[static_cast<size_t>(index)] == nullptr)
        return 0;
    return table[static_cast<size_t>(index)]->toStep(value);
}

float TypeLib::getDefaultValue(int index) const
{
    return index >= 0 && index < maxModuleParameters ? defaults[index] : 0.0f;
}

float TypeLib::getCurrentValue(int index) const
{
    return index >= 0 && index < maxModuleParameters ? current[index] : 0.0f;
}

int TypeLib::getPrmNum() { return paramCount; }

int TypeLib::getPrmMaxInt(int index)
{
    // The table is checked by its own size because initDSP sets paramCount before filling it, and
    // an exception in between can leave it shorter.
    if (!isParameter(index) || index >= static_cast<int>(table.size()))
        return 0;
    return table[static_cast<size_t>(index)]->getSteps();
}

void TypeLib::setPrm(int index, int step, bool store)
{
    if (!isParameter(index) || index >= static_cast<int>(table.size()))
        return;
    const float value = table[static_cast<size_t>(index)]->toFloat(step);
    module->setParameter(index, value);
    // With store false only the module changes. getPrm with stored = true then still gives the old
    // step, and appendChunk still saves the old value.
    if (store)
        current[index] = value;
    _setLinkedPrms(index, store);
}

int TypeLib::getPrm(int index, bool stored)
{
    if (!isParameter(index))
        return 0;
    return stepOf(index, stored ? current[index] : module->getParameter(index));
}

void TypeLib::initPrms()
{
    if (module == nullptr)
        return;
    // Links are not followed here, since each parameter receives its own default.
    for (int index = 0; index < paramCount; ++index)
    {
        current[index] = defaults[index];
        module->setParameter(index, defaults[index]);
    }
}

void TypeLib::setTime(int index, double seconds)
{
    if (!isParameter(index))
        return;
    // The module is not told the index; it applies the time itself. The resulting value is then
    // read back for the parameter the caller named, so index must be the one that reflects the
    // time.
    module->setTime(static_cast<float>(seconds));
    current[index] = module->getParameter(index);
    _setLinkedPrms(index, true);
}

void TypeLib::doTap(int index, bool store)
{
    if (!isParameter(index) || tapState == nullptr)
        return;
    const double ms = tapState->doTap();
    // 0 means that this tap only started a measurement, so nothing changes until the next one.
    if (ms == 0.0)
        return;
    // TapState measures in milliseconds and the module takes seconds: 500 ms is passed as 0.5.
    module->setTime(static_cast<float>(ms / 1000.0));
    if (store)
        current[index] = module->getParameter(index);
    _setLinkedPrms(index, store);
}

void TypeLib::_setLinkedPrms(int index, bool store)
{
    if (module == nullptr)
        return;
    // getLinks loads the description on first use, so this also works for an item built without
    // its GUI part.
    for (const auto& link : getLinks())
    {
        if (link.source != index || !isParameter(link.target) || link.target >= static_cast<int>(table.size()))
            continue;
        // Targets are written straight to the module instead of through setPrm, so a link does not
        // trigger further links. Two parameters that link to each other therefore cannot recurse.
        // For a link from 2 to 5 with step 1, editing 2 sets 5 to its step 1 value and stops
        // there.
        const float value = table[static_cast<size_t>(link.target)]->toFloat(link.step);
        module->setParameter(link.target, value);
        if (store)
            current[link.target] = value;
    }
}

bool TypeLib::dispatchText(VstInt32 opcode, int index, juce::String& out)
{
    char text[textBufferSize] = {};
    AEffect* effect = module->getAeffect();
    if (effect == nullptr)
        return false;
    // A true result only says that the module could be asked; if it writes nothing, the zeroed
    // buffer yields an empty text.
    effect->dispatcher(effect, opcode, index, 0, text, 0.0f);
    text[textBufferSize - 1] = 0;
    out = juce::String(text);
    return true;
}

bool TypeLib::getPrmName(int index, juce::String& out)
{
    // Cleared first, so a failed call leaves an empty text and not the caller's old one.
    out = {};
    return isParameter(index) && dispatchText(opcodeParamName, index, out);
}

bool TypeLib::getPrmSuffix(int index, juce::String& out)
{
    out = {};
    return isParameter(index) && dispatchText(opcodeParamLabel, index, out);
}

bool TypeLib::getPrmDisp(int index, juce::String& out)
{
    out = {};
    if (!isParameter(index))
        return false;
    juce::String name, display, label;
    if (!dispatchText(opcodeParamName, index, name) || !dispatchText(opcodeParamDisplay, index, display) ||
        !dispatchText(opcodeParamLabel, index, label))
        return false;
    // Name "Gain", display "5.0" and label "dB" become "Gain : 5.0dB"; a space before the unit has
    // to come from the module.
    out = name + " : " + display + label;
    return true;
}

bool TypeLib::getPrmDisp(int index, int step, juce::String& out)
{
    out = {};
    if (!isParameter(index) || index >= static_cast<int>(table.size()))
        return false;
    char text[textBufferSize] = {};
    // Asks for the text of a given step by passing its value along, without a setParameter call.
    // Unlike the overload above, the result has no parameter name in it.
    module->getParameterDisplayOf(index, table[static_cast<size_t>(index)]->toFloat(step), text);
    text[textBufferSize - 1] = 0;
    juce::String label;
    // The result is ignored on purpose: without a label the text is simply shown without its unit.
    dispatchText(opcodeParamLabel, index, label);
    out = juce::String(text) + label;
    return true;
}

void TypeLib::CallBack(float value)
{
    if (listener == nullptr)
        return;
    // The same float is a frequency or a parameter number depending on the mode, so the mode must
    // be set before the call is made.
    switch (listener->mode)
    {
    case TypeListner::modeTunerPitch:
        if (owner != nullptr)
            owner->postTunerPitch(value);
        break;
    case TypeListner::modeNoteOfFrequency:
    {
        TunerLib* tuner = owner != nullptr ? owner->getTunerLib() : nullptr;
        // The answer is left in the listener because the callback returns nothing. With the
        // reference at 440 and no half tuning, 440 Hz gives scale 0 and so note 10; 0 lies outside
        // 1..12 and stands for no tuner.
        listener->result = tuner != nullptr ? TunerLib::noteNumberOf(tuner->FreqToScale(value)) : 0;
        break;
    }
    case TypeListner::modeParameterChanged:
    {
        const int parameter = static_cast<int>(value);
        // getUI instead of createUIOnDemand, so a callback from the module updates an existing
        // drawable but does not build one.
        if (auto* itemUI = getUI())
            itemUI->updateCtrlByTypeLib(parameter, false);
        if (owner != nullptr)
            owner->postUpdateUIFromDSP(this, parameter);
        break;
    }
    default:
        break;
    }
}

bool TypeLib::appendChunk(juce::MemoryBlock& dest)
{
    // Zero-filled, so unused name bytes are defined, and an item with neither a module nor kept
    // values writes 0 for all its parameters.
    char record[recordSize] = {};
    const std::string name = key.toStdString();
    mac8bitstr2win16bitascstr(record, name.c_str(), maxNameLength + 1);

    if (module != nullptr)
    {
        for (int index = 0; index < maxModuleParameters; ++index)
        {
            juce::uint32 bits;
            std::memcpy(&bits, &current[index], 4);
            // Fixes the byte order of the record, the counterpart of littleEndianInt in the record
            // constructor: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
            const juce::uint32 little = juce::ByteOrder::swapIfBigEndian(bits);
            std::memcpy(record + valuesOffset + 4 * index, &little, 4);
        }
    }
    else if (keepStoredValues)
    {
        std::memcpy(record + valuesOffset, storedValues, sizeof(storedValues));
    }
    dest.append(record, recordSize);
    return true;
}

bool TypeLib::describeCtrl(int ctrlIndex, CtrlSpec& desc)
{
    juce::XmlElement* root = getDescription();
    if (root == nullptr)
        return false;
    juce::XmlElement* element = KXMLLib::searchQuery(root, juce::String::formatted("Ctrls/Ctrl,index=%d", ctrlIndex));
    if (element == nullptr)
        return false;

    auto childInt = [element](const char* name, int fallback)
    { return KXMLLib::searchGetInt(element, name, fallback); };

    // Reset before anything is read, because the sub parameter, frameMax and the collisions are
    // filled in only under conditions. A false return further down leaves desc partly filled, so
    // it may be used only after true.
    desc = CtrlSpec();
    desc.key = key;
    desc.index = ctrlIndex;
    desc.prm = element->getIntAttribute("prm", 0);
    const int prm2 = element->getIntAttribute("prm2", -1);
    // The description's parameter numbers index 32-entry tables.
    if (desc.prm < 0 || desc.prm >= maxModuleParameters)
        return false;

    desc.type = KXMLLib::searchGetString(element, "Type");
    if (desc.type.isEmpty() || !isKnownCtrlType(desc.type))
        return false;
    desc.img = KXMLLib::searchGetString(element, "Img");

    const bool hasTable = !table.empty();
    // The steps come from the stored values, not from the module's live ones. Without a module the
    // table is empty, and default, value and max are all 0.
    desc.defaultStep = hasTable ? stepOf(desc.prm, defaults[desc.prm]) : 0;
    desc.value = hasTable ? stepOf(desc.prm, current[desc.prm]) : 0;
    desc.max = getPrmMaxInt(desc.prm);

    desc.onIfNotMin = childInt("OnIfNotMin", 0) != 0;
    desc.delta = childInt("Delta", 0);
    desc.slWidth = childInt("SlWidth", 0);
    desc.slHeight = childInt("SlHeight", 0);
    desc.paramOfIndex = childInt("ParamOfIndex", 0);

    desc.x = childInt("PosX", 0);
    desc.y = childInt("PosY", 0);
    desc.width = childInt("Width", 0);
    desc.height = childInt("Height", 0);

    // A missing prm2 reads as -1. Unlike a bad prm, which rejects the whole control, a bad prm2
    // only drops the sub parameter.
    if (prm2 >= 0 && prm2 < maxModuleParameters)
    {
        desc.hasSub = true;
        desc.subPrm = prm2;
        desc.subMax = getPrmMaxInt(prm2);
        desc.subValue = hasTable ? stepOf(prm2, current[prm2]) : 0;
    }

    const int frames = childInt("Max", -1);
    // Max counts frames while frameMax is the last frame's index: 64 becomes 63. Without Max the
    // default of CtrlSpec stays.
    if (frames != -1)
        desc.frameMax = frames - 1;

    desc.centreX = static_cast<float>(childInt("CenterX", 0));
    desc.centreY = static_cast<float>(childInt("CenterY", 0));
    desc.subCtrl = childInt("SubCtrl", 0) != 0;
    desc.noTooltip = childInt("DisableToolTip", 0) != 0;
    desc.initable = childInt("InitWhenCtrlClick", 0) != 0;

    if (auto* areas = element->getChildByName("CollisionAreas"))
    {
        for (auto* area : areas->getChildWithTagNameIterator("CollisionArea"))
        {
            CtrlCollision collision;
            // Any other shape, or none, is read as a rectangle; a circle takes only its radius
            // from the description.
            if (area->getStringAttribute("shape") == "Circle")
            {
                collision.circle = true;
                collision.radius = KXMLLib::searchGetInt(area, "Radius", 0);
            }
            else
            {
                collision.x = KXMLLib::searchGetInt(area, "Rect/X", 0);
                collision.y = KXMLLib::searchGetInt(area, "Rect/Y", 0);
                collision.width = KXMLLib::searchGetInt(area, "Rect/Width", 0);
                collision.height = KXMLLib::searchGetInt(area, "Rect/Height", 0);
            }
            desc.collisions.push_back(collision);
        }
    }
    return true;
}

ItemControl* TypeLib::createCtrl(int ctrlIndex)
{
    CtrlSpec desc;
    if (!describeCtrl(ctrlIndex, desc))
        return nullptr;
    auto* factory = ItemEditorFactory::get();
    // The new control is handed straight to the caller; the item keeps no pointer to it.
    return factory != nullptr ? factory->createCtrl(desc) : nullptr;
}
