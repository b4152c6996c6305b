#include "HostCallback.h"

#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

static_assert(sizeof(VstTimeInfo) == 88, "the time record is 88 bytes");
static_assert(sizeof(VstIntPtr) == sizeof(void*), "callback values carry pointers");

namespace
{
// Host request numbers of VST 2.4 that the callback answers.
enum HostOpcode : VstInt32
{
    opVersion = 1,
    opCurrentId = 2,
    opGetTime = 7,
    opGetSampleRate = 16,
    opGetBlockSize = 17,
    opGetAutomationState = 24,
    opSetOutputSampleRate = 30,
    opGetVendorString = 32,
    opGetProductString = 33,
    opGetVendorVersion = 34,
    opCanDo = 37
};

constexpr VstInt32 timeFlagsPpqAndTempo = 0x600;
constexpr int nameCapacity = 64;

std::atomic<double> sampleRate{44100.0};
std::atomic<int> blockSize{512};

std::atomic<double> timeInSeconds{0.0};
std::atomic<double> ppqPosition{0.0};
std::atomic<double> bpm{120.0};
std::atomic<double> barStart{0.0};
std::atomic<int> signatureNumerator{4};
std::atomic<int> signatureDenominator{4};
std::atomic<int> frameRateType{0};
// Even while the position record is whole, odd while it is being written.
std::atomic<unsigned> positionSequence{0};

// Set rarely, read from any thread: each new name is a new string that is
// kept for the life of the process, so a reader never sees one being torn
// down.
std::atomic<const char*> applicationName{nullptr};
std::mutex namesLock;
// A plain static: the code may be a plug-in that the host loads and unloads
// again, and a heap copy would be lost with each unload.
std::vector<std::unique_ptr<char[]>> keptNames;

const char* const canDoList[] = {"supplyIdle",       "sendVstEvents",       "sendVstMidiEvent", "sendVstTimeInfo",
                                 "receiveVstEvents", "receiveVstMidiEvent", "supportShell",     "shellCategory"};

VstIntPtr canDo(const void* ptr)
{
    if (ptr == nullptr)
        return 0;
    const char* text = static_cast<const char*>(ptr);
    for (const char* known : canDoList)
        if (std::strcmp(text, known) == 0)
            return 1;
    return 0;
}

void copyName(void* ptr)
{
    if (ptr == nullptr)
        return;
    char* dest = static_cast<char*>(ptr);
    const char* name = applicationName.load(std::memory_order_acquire);
    if (name == nullptr)
        name = "";
    std::strncpy(dest, name, nameCapacity - 1);
    dest[nameCapacity - 1] = 0;
}
} // namespace

void HostState::setSampleRate(double rate) { sampleRate.store(rate, std::memory_order_relaxed); }

double HostState::getSampleRate() { return sampleRate.load(std::memory_order_relaxed); }

void HostState::setBlockSize(int frames) { blockSize.store(frames, std::memory_order_relaxed); }

int HostState::getBlockSize() { return blockSize.load(std::memory_order_relaxed); }

void HostState::setPosition(const HostPosition& position)
{
    // One writer at a time: an odd count marks a record being written. Each
    // field is published with release order, so a reader that sees any of
    // them also sees the odd count and reads again. An instance that finds
    // another one writing skips its update; the other's record is just as
    // recent.
    unsigned expected = positionSequence.load(std::memory_order_relaxed);
    if ((expected & 1u) != 0 ||
        !positionSequence.compare_exchange_strong(expected, expected + 1, std::memory_order_acquire))
        return;
    timeInSeconds.store(position.timeInSeconds, std::memory_order_release);
    ppqPosition.store(position.ppqPosition, std::memory_order_release);
    bpm.store(position.bpm, std::memory_order_release);
    barStart.store(position.ppqPositionOfLastBarStart, std::memory_order_release);
    signatureNumerator.store(position.timeSigNumerator, std::memory_order_release);
    signatureDenominator.store(position.timeSigDenominator, std::memory_order_release);
    frameRateType.store(position.frameRateType, std::memory_order_release);
    positionSequence.store(expected + 2, std::memory_order_release);
}

HostPosition HostState::getPosition()
{
    // The fields belong together (a tempo with its bar position): a record
    // read while it was being written is read again.
    HostPosition position;
    for (;;)
    {
        const unsigned before = positionSequence.load(std::memory_order_acquire);
        position.timeInSeconds = timeInSeconds.load(std::memory_order_acquire);
        position.ppqPosition = ppqPosition.load(std::memory_order_acquire);
        position.bpm = bpm.load(std::memory_order_acquire);
        position.ppqPositionOfLastBarStart = barStart.load(std::memory_order_acquire);
        position.timeSigNumerator = signatureNumerator.load(std::memory_order_acquire);
        position.timeSigDenominator = signatureDenominator.load(std::memory_order_acquire);
        position.frameRateType = frameRateType.load(std::memory_order_acquire);
        if ((before & 1u) == 0 && positionSequence.load(std::memory_order_relaxed) == before)
            return position;
        std::this_thread::yield();
    }
}

void HostState::setApplicationName(const char* name)
{
    char* copy = nullptr;
    if (name != nullptr)
    {
        const std::lock_guard<std::mutex> guard(namesLock);
        keptNames.emplace_back(new char[std::strlen(name) + 1]);
        copy = keptNames.back().get();
        std::strcpy(copy, name);
    }
    applicationName.store(copy, std::memory_order_release);
}

void HostState::reset()
{
    setSampleRate(44100.0);
    setBlockSize(512);
    setPosition(HostPosition());
    setApplicationName(nullptr);
}

void fillTimeInfo(VstTimeInfo& info, const HostPosition& position, double rate)
{
    std::memset(&info, 0, sizeof(info));
    info.samplePos = rate * position.timeInSeconds;
    info.sampleRate = rate;
    info.ppqPos = position.ppqPosition;
    info.tempo = position.bpm;
    info.barStartPos = position.ppqPositionOfLastBarStart;
    info.timeSigNumerator = position.timeSigNumerator;
    info.timeSigDenominator = position.timeSigDenominator;
    info.smpteFrameRate = position.frameRateType;
    info.flags = timeFlagsPpqAndTempo;
}

VstIntPtr handleGeneralCallback(VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float)
{
    switch (opcode)
    {
    case opVersion:
        return 9216;
    case opCurrentId:
        return 0;
    case opGetTime:
    {
        // One record per calling thread: modules on the audio thread and on
        // an editing thread may ask at once, and each reads its own answer.
        thread_local VstTimeInfo record;
        fillTimeInfo(record, HostState::getPosition(), HostState::getSampleRate());
        return reinterpret_cast<VstIntPtr>(&record);
    }
    case opGetSampleRate:
    case opSetOutputSampleRate:
        return static_cast<VstIntPtr>(HostState::getSampleRate());
    case opGetBlockSize:
        return HostState::getBlockSize();
    case opGetAutomationState:
        return 1;
    case opGetVendorString:
    case opGetProductString:
        copyName(ptr);
        return 0;
    case opGetVendorVersion:
        return 1;
    case opCanDo:
        return canDo(ptr);
    default:
        return 0;
    }
}

VstIntPtr audioMaster(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt)
{
    try
    {
        return handleGeneralCallback(opcode, index, value, ptr, opt);
    }
    catch (...)
    {
        return 0;
    }
}
