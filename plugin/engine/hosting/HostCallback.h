#pragma once

// The host side of the module contract: the callback every module instance
// receives, and the process-wide values it answers from. No JUCE here: the
// bundle test harness answers through the same code.

#include "vst2/pluginterfaces/vst2.x/aeffectx.h"

#include <atomic>

// The host's musical position as the processor last published it. While the
// host supplies none, the defaults stand: 120 BPM, 4/4, every position 0.
struct HostPosition
{
    double timeInSeconds = 0.0;
    double ppqPosition = 0.0;
    double bpm = 120.0;
    double ppqPositionOfLastBarStart = 0.0;
    int timeSigNumerator = 4;
    int timeSigDenominator = 4;
    int frameRateType = 0;
};

// Process-wide values the callback reports. Modules call from any thread
// (mostly the audio thread) while the processor publishes new values, so
// every field is an atomic read and written without a lock.
class HostState
{
public:
    static void setSampleRate(double rate);
    static double getSampleRate();
    static void setBlockSize(int frames);
    static int getBlockSize();

    static void setPosition(const HostPosition& position);
    static HostPosition getPosition();

    // The name reported as vendor and product string; empty when the process
    // has no application object. Kept for the life of the process.
    static void setApplicationName(const char* name);

    // Restores the start-up values (tests).
    static void reset();
};

// Fills an 88-byte time record from the position and rate, as opcode 7 does.
void fillTimeInfo(VstTimeInfo& info, const HostPosition& position, double sampleRate);

// Answers one host request of a module. Unknown opcodes give 0.
VstIntPtr handleGeneralCallback(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

// The callback handed to every module; nothing thrown leaves it.
VstIntPtr audioMaster(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
