// Real VST 2.4 numbers for the names fst leaves as placeholders, and the
// VST 2.4 records fst lacks or lays out differently. Included by aeffect.h.
#pragma once

#include <cstddef>

#undef audioMasterIdle
#undef audioMasterPinConnected
#undef audioMasterSetTime
#undef audioMasterGetNumAutomatableParameters
#undef audioMasterGetParameterQuantization
#undef audioMasterIOChanged
#undef audioMasterNeedIdle
#undef audioMasterGetInputLatency
#undef audioMasterGetOutputLatency
#undef audioMasterGetPreviousPlug
#undef audioMasterGetNextPlug
#undef audioMasterWillReplaceOrAccumulate
#undef audioMasterGetAutomationState
#undef audioMasterOfflineStart
#undef audioMasterOfflineRead
#undef audioMasterOfflineWrite
#undef audioMasterOfflineGetCurrentPass
#undef audioMasterOfflineGetCurrentMetaPass
#undef audioMasterSetOutputSampleRate
#undef audioMasterGetOutputSpeakerArrangement
#undef audioMasterVendorSpecific
#undef audioMasterSetIcon
#undef audioMasterGetLanguage
#undef audioMasterOpenWindow
#undef audioMasterCloseWindow
#undef audioMasterGetDirectory
#undef audioMasterUpdateDisplay
#undef audioMasterOpenFileSelector
#undef audioMasterCloseFileSelector
#undef audioMasterEditFile
#undef audioMasterGetChunkFile
#undef audioMasterGetInputSpeakerArrangement
#undef effEditDraw
#undef effEditMouse
#undef effEditTop
#undef effEditSleep
#undef effConnectInput
#undef effConnectOutput
#undef effSetBypass
#undef effGetTailSize
#undef effIdle
#undef effKeysRequired
#undef effBeginSetProgram
#undef effEndSetProgram
#undef effGetNumMidiInputChannels
#undef effGetNumMidiOutputChannels
#undef kVstSmpte24fps
#undef kVstSmpte25fps
#undef kVstSmpte2997fps
#undef kVstSmpte30fps
#undef kVstSmpte2997dfps
#undef kVstSmpte30dfps
#undef kVstSmpteFilm16mm
#undef kVstSmpteFilm35mm
#undef kVstSmpte239fps
#undef kVstSmpte249fps
#undef kVstSmpte599fps
#undef kVstSmpte60fps
#undef kVstPinIsActive
#undef kVstPinIsStereo
#undef kVstPinUseSpeaker
#undef kVstAutomationReading
#undef kVstAutomationWriting
#undef kVstAutomationUnsupported
#undef kVstLangEnglish
#undef kVstProcessLevelUser
#undef kSpeakerArrStereoSurround
#undef kSpeakerArrStereoCenter
#undef kSpeakerArrStereoSide
#undef kSpeakerArrStereoCLfe
#undef kSpeakerArr30Cine
#undef kSpeakerArr30Music
#undef kSpeakerArr31Cine
#undef kSpeakerArr31Music
#undef kSpeakerArr40Cine
#undef kSpeakerArr40Music
#undef kSpeakerArr41Cine
#undef kSpeakerArr41Music
#undef kSpeakerArr50
#undef kSpeakerArr51
#undef kSpeakerArr60Cine
#undef kSpeakerArr60Music
#undef kSpeakerArr61Cine
#undef kSpeakerArr61Music
#undef kSpeakerArr70Cine
#undef kSpeakerArr70Music
#undef kSpeakerArr71Cine
#undef kSpeakerArr71Music
#undef kSpeakerArr80Cine
#undef kSpeakerArr80Music
#undef kSpeakerArr81Cine
#undef kSpeakerArr81Music
#undef kSpeakerC
#undef kSpeakerLfe
#undef kSpeakerLs
#undef kSpeakerRs
#undef kSpeakerLc
#undef kSpeakerRc
#undef kSpeakerS
#undef kSpeakerSl
#undef kSpeakerSr
#undef kSpeakerTm
#undef kSpeakerTfl
#undef kSpeakerTfc
#undef kSpeakerTfr
#undef kSpeakerTrl
#undef kSpeakerTrc
#undef kSpeakerTrr
#undef kSpeakerLfe2
#undef kSpeakerUndefined

// Host opcodes carry the type of fst's host opcode enumeration, so code that
// keeps them in a variable of that type (JUCE's VST wrapper does) takes them.
constexpr t_fstHostOpcode audioMasterIdle = static_cast<t_fstHostOpcode>(3);
// The cast is needed because C++ does not turn an integer into an enumeration value implicitly.
constexpr t_fstHostOpcode audioMasterPinConnected = static_cast<t_fstHostOpcode>(4);
// These are protocol numbers, not positions in a list. Gaps such as 5 to 8 belong to numbers not
// defined here, so an entry must never be renumbered to close one.
constexpr t_fstHostOpcode audioMasterSetTime = static_cast<t_fstHostOpcode>(9);
constexpr t_fstHostOpcode audioMasterGetNumAutomatableParameters = static_cast<t_fstHostOpcode>(11);
constexpr t_fstHostOpcode audioMasterGetParameterQuantization = static_cast<t_fstHostOpcode>(12);
constexpr t_fstHostOpcode audioMasterIOChanged = static_cast<t_fstHostOpcode>(13);
constexpr t_fstHostOpcode audioMasterNeedIdle = static_cast<t_fstHostOpcode>(14);
constexpr t_fstHostOpcode audioMasterGetInputLatency = static_cast<t_fstHostOpcode>(18);
constexpr t_fstHostOpcode audioMasterGetOutputLatency = static_cast<t_fstHostOpcode>(19);
constexpr t_fstHostOpcode audioMasterGetPreviousPlug = static_cast<t_fstHostOpcode>(20);
constexpr t_fstHostOpcode audioMasterGetNextPlug = static_cast<t_fstHostOpcode>(21);
constexpr t_fstHostOpcode audioMasterWillReplaceOrAccumulate = static_cast<t_fstHostOpcode>(22);
constexpr t_fstHostOpcode audioMasterGetAutomationState = static_cast<t_fstHostOpcode>(24);
constexpr t_fstHostOpcode audioMasterOfflineStart = static_cast<t_fstHostOpcode>(25);
constexpr t_fstHostOpcode audioMasterOfflineRead = static_cast<t_fstHostOpcode>(26);
constexpr t_fstHostOpcode audioMasterOfflineWrite = static_cast<t_fstHostOpcode>(27);
constexpr t_fstHostOpcode audioMasterOfflineGetCurrentPass = static_cast<t_fstHostOpcode>(28);
constexpr t_fstHostOpcode audioMasterOfflineGetCurrentMetaPass = static_cast<t_fstHostOpcode>(29);
constexpr t_fstHostOpcode audioMasterSetOutputSampleRate = static_cast<t_fstHostOpcode>(30);
constexpr t_fstHostOpcode audioMasterGetOutputSpeakerArrangement = static_cast<t_fstHostOpcode>(31);
constexpr t_fstHostOpcode audioMasterVendorSpecific = static_cast<t_fstHostOpcode>(35);
constexpr t_fstHostOpcode audioMasterSetIcon = static_cast<t_fstHostOpcode>(36);
constexpr t_fstHostOpcode audioMasterGetLanguage = static_cast<t_fstHostOpcode>(38);
constexpr t_fstHostOpcode audioMasterOpenWindow = static_cast<t_fstHostOpcode>(39);
constexpr t_fstHostOpcode audioMasterCloseWindow = static_cast<t_fstHostOpcode>(40);
constexpr t_fstHostOpcode audioMasterGetDirectory = static_cast<t_fstHostOpcode>(41);
// This number and that of audioMasterIOChanged are checked by a static_assert further down.
constexpr t_fstHostOpcode audioMasterUpdateDisplay = static_cast<t_fstHostOpcode>(42);
constexpr t_fstHostOpcode audioMasterOpenFileSelector = static_cast<t_fstHostOpcode>(45);
constexpr t_fstHostOpcode audioMasterCloseFileSelector = static_cast<t_fstHostOpcode>(46);
constexpr t_fstHostOpcode audioMasterEditFile = static_cast<t_fstHostOpcode>(47);
constexpr t_fstHostOpcode audioMasterGetChunkFile = static_cast<t_fstHostOpcode>(48);
constexpr t_fstHostOpcode audioMasterGetInputSpeakerArrangement = static_cast<t_fstHostOpcode>(49);

// The opcodes a host sends to the effect are plain integers, like the opcode parameter of the
// dispatcher. They form a number space apart from the host opcodes above: 20 is effEditTop here
// and audioMasterGetPreviousPlug there, so the direction of the call decides the meaning.
enum : int
{
    // From here to effGetNumMidiOutputChannels the names replace those removed by #undef above.
    // Without that step the preprocessor would put fst's placeholder in place of the name, and the
    // enumerator could not be declared.
    effEditDraw = 16,
    effEditMouse = 17,
    effEditTop = 20,
    effEditSleep = 21,
    effConnectInput = 31,
    effConnectOutput = 32,
    effSetBypass = 44,
    effGetTailSize = 52,
    effIdle = 53,
    effKeysRequired = 57,
    effBeginSetProgram = 67,
    effEndSetProgram = 68,
    effGetNumMidiInputChannels = 78,
    effGetNumMidiOutputChannels = 79,
    // The names from here on have no #undef above, so they are additions rather than replacements.
    // If fst comes to define one of them as a macro, it needs an #undef as well.
    effGetVu = 9,
    effEditKey = 18,
    effGetNumProgramCategories = 28,
    effCopyProgram = 30,
    effGetCurrentPosition = 36,
    effGetDestinationBuffer = 37,
    effOfflineNotify = 38,
    effOfflinePrepare = 39,
    effOfflineRun = 40,
    effProcessVarIo = 41,
    effSetBlockSizeAndSampleRate = 43,
    effGetErrorText = 46,
    effGetIcon = 54,
    effSetViewPosition = 55,
    effGetParameterProperties = 56,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effGetMidiProgramName = 62,
    effGetMidiProgramCategory = 64,
    effHasMidiProgramsChanged = 65,
    effGetMidiKeyName = 66,
    effSetPanLaw = 74,
    effBeginLoadBank = 75,
    effBeginLoadProgram = 76,
};

// Several unrelated groups share this enumeration, so values repeat: 3 is kVstSmpte30fps,
// kSpeakerArrStereoCenter and kSpeakerC. A number has a meaning only together with the field or
// call it is used in.
enum : int
{
    kVstSmpte24fps = 0,
    kVstSmpte25fps = 1,
    kVstSmpte2997fps = 2,
    kVstSmpte30fps = 3,
    kVstSmpte2997dfps = 4,
    kVstSmpte30dfps = 5,
    kVstSmpteFilm16mm = 6,
    kVstSmpteFilm35mm = 7,
    // The frame-rate codes jump from 7 to 10 here; 8 and 9 have no name in this list.
    kVstSmpte239fps = 10,
    kVstSmpte249fps = 11,
    kVstSmpte599fps = 12,
    kVstSmpte60fps = 13,
    // The three pin values are bits for VstPinProperties::flags and can be combined: an active
    // stereo pin has 1 | 2 = 3.
    kVstPinIsActive = 1,
    kVstPinIsStereo = 2,
    kVstPinUseSpeaker = 4,
    // Reading and writing are single bits of VstTimeInfo::flags, so a host can set both at once,
    // which gives 192.
    kVstAutomationReading = 128,
    kVstAutomationWriting = 64,
    // An answer to audioMasterGetAutomationState, not a bit: being zero, it can be compared with
    // but not masked out.
    kVstAutomationUnsupported = 0,
    kVstLangEnglish = 1,
    kVstProcessLevelUser = 1,
    // The kSpeakerArr names stand for whole layouts and go into VstSpeakerArrangement::type.
    kSpeakerArrStereoSurround = 2,
    kSpeakerArrStereoCenter = 3,
    kSpeakerArrStereoSide = 4,
    kSpeakerArrStereoCLfe = 5,
    kSpeakerArr30Cine = 6,
    kSpeakerArr30Music = 7,
    kSpeakerArr31Cine = 8,
    kSpeakerArr31Music = 9,
    kSpeakerArr40Cine = 10,
    kSpeakerArr40Music = 11,
    kSpeakerArr41Cine = 12,
    kSpeakerArr41Music = 13,
    kSpeakerArr50 = 14,
    kSpeakerArr51 = 15,
    kSpeakerArr60Cine = 16,
    kSpeakerArr60Music = 17,
    kSpeakerArr61Cine = 18,
    kSpeakerArr61Music = 19,
    kSpeakerArr70Cine = 20,
    kSpeakerArr70Music = 21,
    kSpeakerArr71Cine = 22,
    kSpeakerArr71Music = 23,
    kSpeakerArr80Cine = 24,
    kSpeakerArr80Music = 25,
    kSpeakerArr81Cine = 26,
    kSpeakerArr81Music = 27,
    // The kSpeaker names from here on are positions of single speakers, not layouts, and count
    // from their own start. Passing one where a layout is expected compiles without complaint,
    // since both are plain integers.
    kSpeakerC = 3,
    kSpeakerLfe = 4,
    kSpeakerLs = 5,
    kSpeakerRs = 6,
    kSpeakerLc = 7,
    kSpeakerRc = 8,
    kSpeakerS = 9,
    kSpeakerSl = 10,
    kSpeakerSr = 11,
    kSpeakerTm = 12,
    kSpeakerTfl = 13,
    kSpeakerTfc = 14,
    kSpeakerTfr = 15,
    kSpeakerTrl = 16,
    kSpeakerTrc = 17,
    kSpeakerTrr = 18,
    kSpeakerLfe2 = 19,
    // The largest value a 32-bit int can hold, so it cannot meet a listed position and just fits
    // the enumeration's underlying type.
    kSpeakerUndefined = 2147483647,
};

// VstParameterProperties flags.
enum : int
{
    // Each flag is one bit, so they add up: a switch with integer steps has 1 | 8 = 9. The flags
    // also tell the reader which fields of the record below were filled in.
    kVstParameterIsSwitch = 1 << 0,
    // minInteger and maxInteger count only with this bit set.
    kVstParameterUsesIntegerMinMax = 1 << 1,
    kVstParameterUsesFloatStep = 1 << 2,
    kVstParameterUsesIntStep = 1 << 3,
    kVstParameterSupportsDisplayIndex = 1 << 4,
    kVstParameterSupportsDisplayCategory = 1 << 5,
    kVstParameterCanRamp = 1 << 6
};

// The 152-byte record of effGetParameterProperties.
struct VstParameterProperties
{
    // The three float steps belong to kVstParameterUsesFloatStep. They take the first 12 bytes, so
    // the label runs from byte 12 to 75 and the flags start at 76.
    float stepFloat;
    float smallStepFloat;
    float largeStepFloat;
    char label[64];
    int flags;
    int minInteger;
    int maxInteger;
    // The two integer steps belong to kVstParameterUsesIntStep.
    int stepInteger;
    int largeStepInteger;
    char shortLabel[8];
    // Four shorts fill bytes 104 to 111, so the category label follows without padding.
    short displayIndex;
    short category;
    short numParametersInCategory;
    short reserved;
    char categoryLabel[24];
    // Unused tail that brings the record from 136 to its full 152 bytes.
    char future[16];
};
// The record is exchanged as raw memory, so a changed size would make one side read or write past
// the other's buffer.
static_assert(sizeof(VstParameterProperties) == 152, "VST 2.4 parameter properties are 152 bytes");
static_assert(offsetof(VstParameterProperties, flags) == 76, "flags follow the label");

// The 88-byte VST 2.4 time record (fst's declaration has two invented fields).
struct VstTimeInfo
{
    // Eight doubles take 64 bytes and the five integers before the flags another 20, which puts
    // the flags at byte 84.
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    // Musical positions, this one and the bar and cycle positions below, are counted in quarter
    // notes.
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    int timeSigNumerator;
    int timeSigDenominator;
    int smpteOffset;
    // Holds one of the kVstSmpte codes, not a rate: 25 frames per second is stored as 1.
    int smpteFrameRate;
    int samplesToNextClock;
    // Tells which optional fields the host has filled in, so a reader has to test the matching bit
    // before using one.
    int flags;
};
static_assert(sizeof(VstTimeInfo) == 88, "VST 2.4 time info is 88 bytes");
static_assert(offsetof(VstTimeInfo, flags) == 84, "flags close the time record");

// VST 2.4 hosts and JUCE size a speaker arrangement with eight inline
// speakers; fst's flexible array would let JUCE write past its allocation.
struct VstSpeakerArrangement
{
    int type;
    // The number of entries in use; the array is there in full even for a mono layout.
    int numChannels;
    // Eight records of 112 bytes after two integers make 904 bytes. The array sits inside the
    // structure, so copying an arrangement copies its speakers too.
    VstSpeakerProperties speakers[8];
};
static_assert(sizeof(VstSpeakerProperties) == 112, "VST 2.4 speaker record is 112 bytes");
static_assert(sizeof(VstSpeakerArrangement) == 8 + 8 * 112, "eight inline speakers");

// The 128-byte VST 2.4 pin record: fst stops after the short label, but hosts
// and JUCE's wrapper write a terminated short label into the reserve behind it.
struct VstPinProperties
{
    char label[64];
    int flags;
    // Has a meaning only when kVstPinUseSpeaker is set in the flags.
    int arrangementType;
    char shortLabel[8];
    // Starts at byte 80 and has to stay directly behind shortLabel, as it takes the part of a
    // short label that runs over.
    char future[48];
};
// 64 + 4 + 4 + 8 + 48 bytes; a new field has to be taken out of the reserve.
static_assert(sizeof(VstPinProperties) == 128, "VST 2.4 pin properties are 128 bytes");

// The offsets hold for 8-byte pointers only. With another pointer size the first operand is true
// and the check passes without comparing them.
static_assert(sizeof(void*) != 8 || (offsetof(AEffect, object) == 96 && offsetof(AEffect, uniqueID) == 112 &&
                                     offsetof(AEffect, processDoubleReplacing) == 128),
              "AEffect has the VST 2.4 layout");
// Samples of the replaced numbers: if a placeholder got through, the build would stop here rather
// than the wrong opcode being sent at run time.
static_assert(audioMasterIOChanged == 13 && audioMasterUpdateDisplay == 42, "host opcodes carry real numbers");
static_assert(effSetBypass == 44 && effGetTailSize == 52 && effGetParameterProperties == 56,
              "effect opcodes carry real numbers");

// Text sizes of VST 2.4 (fst has no name for the first).
enum : int
{
    kVstMaxEffectNameLen = 32
};
