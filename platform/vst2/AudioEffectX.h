/*
 * Adds the VST 2.x queries and host requests as a layer of virtual methods over AudioEffect. A
 * derived effect overrides the queries it supports, and the inline defaults answer for the rest,
 * mainly with false or zero. Calls run in two directions: the queries are answered by the effect,
 * while the group at the end of the class asks the host for something or tells it of a change.
 */
#pragma once

#include "AudioEffect.h"
#include "VstText.h"

// The VST 2.x extensions: names, properties, capabilities and the host's
// time information.
class AudioEffectX : public AudioEffect
{
public:
    AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
    ~AudioEffectX() override;

    // Overrides the base class's entry, so an opcode sent through an AudioEffect pointer arrives
    // here first.
    VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;
    void resume() override;

    virtual bool processVariableIo(void*) { return false; }
    virtual bool setSpeakerArrangement(VstSpeakerArrangement*, VstSpeakerArrangement*) { return false; }
    // The double pointers let an override hand out addresses of its own arrangements, which must
    // therefore stay valid after it returns.
    virtual bool getSpeakerArrangement(VstSpeakerArrangement**, VstSpeakerArrangement**) { return false; }
    virtual bool setBypass(bool) { return false; }
    virtual bool setProcessPrecision(VstInt32) { return false; }
    virtual VstInt32 getNumMidiInputChannels() { return 0; }
    virtual VstInt32 getNumMidiOutputChannels() { return 0; }
    virtual VstInt32 processEvents(VstEvents*) { return 0; }
    // Unlike the yes-or-no queries around it, this one defaults to true: an effect has to override
    // it to exclude a parameter from automation.
    virtual bool canParameterBeAutomated(VstInt32) { return true; }
    virtual bool string2parameter(VstInt32, char*) { return false; }
    virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
    virtual bool getInputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual bool getOutputProperties(VstInt32, VstPinProperties*) { return false; }
    virtual VstPlugCategory getPlugCategory();
    virtual VstInt32 getGetTailSize() { return 0; }
    // Fills at most the 152-byte VST 2.4 record.
    virtual bool getParameterProperties(VstInt32, VstParameterProperties*) { return false; }
    virtual bool getEffectName(char*) { return false; }
    virtual bool getVendorString(char*) { return false; }
    virtual bool getProductString(char*) { return false; }
    virtual VstInt32 getVendorVersion() { return 0; }
    virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
    // In the VST protocol 0 means "don't know", 1 yes and -1 no, so the default neither claims nor
    // denies a capability.
    virtual VstInt32 canDo(char*) { return 0; }
    // The version of the interface, not of the plug-in, which getVendorVersion reports.
    virtual VstInt32 getVstVersion() { return kVstVersion; }
    virtual VstInt32 startProcess() { return 0; }
    virtual VstInt32 stopProcess() { return 0; }

    // Host requests.
    virtual VstTimeInfo* getTimeInfo(VstInt32 filter);
    virtual bool wantEvents(VstInt32 filter = 1);
    virtual bool ioChanged();
    virtual bool updateDisplay();
    virtual double updateSampleRate();
    virtual VstIntPtr updateBlockSize();
    virtual void isSynth(bool state = true);
    virtual void noTail(bool state = true);
};
