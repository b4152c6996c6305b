/*
 * Gives the fixed signal-path stages their behaviour on top of TypeLib, which creates the module
 * and handles stepped parameters, texts and controls. The rate stages pass rates, sample counts
 * and the conversion phase straight to and from the module. The metering stages run the block
 * first and then publish the module's level parameters through relaxed atomics, which a reader
 * empties by swapping in -1. The level setters either write an exact value to the module and to
 * current, or go through setPrm by step. Direct module accesses here check for null first, so a
 * stage without a module does nothing or returns a neutral value.
 */
#include "TypeLibStages.h"

#include "KXMLLib.h"

TypeLibFsChkIn::TypeLibFsChkIn(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

// Goes to the module directly rather than through setSampleRate. Call it before getRealFreq,
// because the module derives realFreq from this rate.
void TypeLibFsChkIn::setPseudoFreq(double rate)
{
    if (module != nullptr)
        module->setSampleRate(static_cast<float>(rate));
}

// Callers that divide by this rate must handle the 0 of a missing module.
double TypeLibFsChkIn::getRealFreq() const { return module != nullptr ? static_cast<double>(module->realFreq) : 0.0; }

int TypeLibFsChkIn::getPostSampleNum() const { return module != nullptr ? module->postSampleNum : 0; }

int TypeLibFsChkIn::getInterpolatePos() const { return module != nullptr ? module->interpolatePos : 0; }

//==============================================================================
TypeLibFsChkOut::TypeLibFsChkOut(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibFsChkOut::setPseudoFreq(double rate)
{
    if (module != nullptr)
        module->setSampleRate(static_cast<float>(rate));
}

// Hand over the input stage's position before this stage processes the same block, or the two
// conversion cycles run out of step.
void TypeLibFsChkOut::setInterpolatePos(int pos)
{
    if (module != nullptr)
        module->interpolatePos = pos;
}

//==============================================================================
TypeLibInStage::TypeLibInStage(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibInStage::processReplacing(double** in, double** out, int frames)
{
    TypeLib::processReplacing(in, out, frames);
    // The levels are read only after the base call, so they belong to the block just played.
    if (module != nullptr)
    {
        levels.store(0, module->getParameter(0));
        levels.store(1, module->getParameter(1));
    }
}

// The success flag of take is dropped, so a caller with a channel outside 0..1 sees whatever out
// held before.
void TypeLibInStage::getLevel(int channel, float& out) { levels.take(channel, out); }

//==============================================================================
TypeLibOutStage::TypeLibOutStage(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibOutStage::processReplacing(double** in, double** out, int frames)
{
    TypeLib::processReplacing(in, out, frames);
    if (module != nullptr)
    {
        // Parameters 0 and 1 are meter readings here; the master level is parameter 2 and is not
        // touched.
        levels.store(0, module->getParameter(0));
        levels.store(1, module->getParameter(1));
    }
}

void TypeLibOutStage::getLevel(int channel, float& out) { levels.take(channel, out); }

// Sets the exact value without rounding it to a step, unlike setMasterInt. The copy in current has
// to follow the module, since getCurrentValue would otherwise report the old level.
void TypeLibOutStage::setMaster(float value)
{
    if (module == nullptr)
        return;
    module->setParameter(masterParameter, value);
    current[masterParameter] = value;
}

void TypeLibOutStage::setMasterInt(int step) { setPrm(masterParameter, step, true); }

// Asks the module for its live value, while getMasterInt asks getPrm for the stored step.
float TypeLibOutStage::getMaster() { return module != nullptr ? module->getParameter(masterParameter) : 0.0f; }

int TypeLibOutStage::getMasterInt() { return getPrm(masterParameter, true); }

bool TypeLibOutStage::getMasterDisp(juce::String& out) { return getPrmDisp(masterParameter, out); }

// The parameter number doubles as the control index, so control 2 of the effect description has to
// be the master fader.
ItemControl* TypeLibOutStage::createFaderKnob() { return createCtrl(masterParameter); }

//==============================================================================
TypeLibVU::TypeLibVU(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibVU::processReplacing(double** in, double** out, int frames)
{
    TypeLib::processReplacing(in, out, frames);
    if (module != nullptr)
        level.store(module->getParameter(0), std::memory_order_relaxed);
}

// Reading empties the level: a second call before the next block gives -1, so only one reader can
// use it.
void TypeLibVU::getLevel(float& out) { out = level.exchange(-1.0f, std::memory_order_relaxed); }

int TypeLibVU::getDispDBMin()
{
    juce::XmlElement* root = getDescription();
    // Falls back to -20 when there is no description, and passes the same default to the query for
    // a description without a DispMin entry.
    if (root == nullptr)
        return defaultDispMin;
    return KXMLLib::searchQueryGetInt(root, "Ctrls/Ctrl,index=0/DispMin", defaultDispMin);
}

//==============================================================================
TypeLibPatchLv::TypeLibPatchLv(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibPatchLv::setPatchLvAndForce(float value)
{
    if (module == nullptr)
        return;
    module->setParameter(0, value);
    current[0] = value;
    // The value must be set before these blocks, which let the module settle on it: 3 blocks of 8
    // samples, 24 in all. They run on the calling thread, so no other thread may be processing
    // this module meanwhile.
    for (int i = 0; i < 3; ++i)
        runSilentBlock(module, true);
}

void TypeLibPatchLv::setPatchLvInt(int step) { setPrm(0, step, true); }

float TypeLibPatchLv::getPatchLv() { return module != nullptr ? module->getParameter(0) : 0.0f; }

int TypeLibPatchLv::getPatchLvInt() { return getPrm(0, true); }

bool TypeLibPatchLv::getPatchLvDisp(juce::String& out) { return getPrmDisp(0, out); }

ItemControl* TypeLibPatchLv::createFaderKnob() { return createCtrl(0); }

//==============================================================================
TypeLibPUSel::TypeLibPUSel(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

void TypeLibPUSel::setPuSel(int step) { setPrm(0, step, true); }

int TypeLibPUSel::getPuSel() { return getPrm(0, true); }

//==============================================================================
TypeLibMnSt::TypeLibMnSt(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

TypeLibStMn::TypeLibStMn(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}

TypeLibTuner::TypeLibTuner(ItemOwner* owner)
    : TypeLib(typeName, owner, true, false)
{
}
