#pragma once

// The plug-in's System Exclusive conversation with the attached interface, over
// the vendor device API: identifying it, reading its state, turning its pedal
// and switch reports into control requests, the pedal calibration exchange
// and the LED and mute commands.
#include "SysExFramer.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <mutex>

namespace VendorIO
{
// A control event: from the interface, MIDI or host automation.
struct KPMRequest
{
    int type = 0;
    int target = 0;
    int value = 0;
};

// Request types the device I/O produces.
enum RequestType
{
    kReqSecondPedal = 1,
    kReqSecondFootSwitch = 2, // target 0..4 = switch 1..5
    kReqSecondPedalSwitch = 3,
    kReqFirstPedal = 4,
    kReqFirstFootSwitch = 5,
    kReqIdentity = 6,
    kReqInitialInf = 7,
    kReqStateChanged = 8,
    kReqRawPedal = 12, // value is 14 bits
};

// The process-wide coordinator. Both calls come on the device API's reader
// thread, with the device I/O's receive lock held; `request` is filled before
// VendorIOCallBack() and is only valid during the call.
class ListnerVendorIO
{
public:
    virtual ~ListnerVendorIO() = default;
    virtual void VendorIOCallBack() = 0;
    virtual void DevInfAqcuired() = 0;

    KPMRequest request;
};

// The pedal calibration dialog; called on the reader thread.
class ListnerVendorIOCalibration
{
public:
    virtual ~ListnerVendorIOCalibration() = default;
    virtual void vendorIOCalibMinOK() = 0;
    virtual void vendorIOCalibMaxOK() = 0;
    virtual void vendorIOCalibMaxNG() = 0;
};

struct LEDInf
{
    juce::uint8 value = 0; // 0 or 127
    juce::uint8 number = 0;
};

extern const juce::uint8 VendorSysExHead[3];
extern const juce::uint8 VendorSysExIdReq[6];
extern const juce::uint8 VendorSysExIdReply[6];
inline constexpr juce::uint8 VendorSysExVal_Mute_On = 0x7F;
inline constexpr juce::uint8 VendorSysExVal_Mute_Off = 0x00;

// Device types.
enum DeviceType
{
    kDeviceNone = 0,
    kDeviceFirst = 1,  // model byte 0x48
    kDeviceSecond = 2, // model byte 0x49
};

// One object lives as long as the process-wide services. A USB change is
// answered with Stop() and Start() on the same object, so pointers that other
// threads hold stay good.
//
// Threads: the parser and every listener call run on the device API's reader
// thread under the receive lock; Start and Stop may come from any thread (the
// USB watcher's, or a listener's call) and never hold a lock while the reader
// is waited for; senders may come from any thread and hold the handle open
// while they send.
class VendorIONative
{
public:
    explicit VendorIONative(ListnerVendorIO* listener);
    virtual ~VendorIONative();

    VendorIONative(const VendorIONative&) = delete;
    VendorIONative& operator=(const VendorIONative&) = delete;

    // Opens the interface and asks for its identity; false when none is
    // attached or a handle is already open.
    bool Start();
    void Stop();
    bool HasDeviceHandle() const;

    // Null clears it; once this returns, the previous listener is not called.
    void setListnerCalibration(ListnerVendorIOCalibration* listener);

    // Parses one complete message (F0 ... F7).
    void Receive(const juce::uint8* data, int length);
    // Fills the first five bytes of a frame: F0, ID, 7F, model byte, command.
    void CreateFunction(juce::uint8* buffer, juce::uint8 command) const;

    // Until the interface has been identified only SendDeviceInfReq sends.
    void SendDeviceInfReq();
    void SendVersionInfReq();
    void SendInitialInfReq();
    void SendAnalogMuteOnf(bool on);
    void SendAFMuteOnf(bool on);
    void SendStartCalibration();
    void SendReflectorMinValue();
    void SendReflectorMaxValue();
    void SendExitCalibration();
    void PedalRawModeEnter();
    void PedalRawModeExit();
    void SetLED(LEDInf led);

    int getDeviceType() const { return deviceType_.load(); }
    // Three digit characters; empty before the identity or version reply.
    juce::String getVersion() const;
    // Values last reported by the interface; 0 for an index outside 0..6.
    int getDeviceState(int index) const;

    // Handed to DVVSAPI_create.
    static void VendorIOCallback(void* handle, void* user);

private:
    void _onData(void* handle);
    // With no handle open: clears what the interface reported and installs
    // this handle (null installs none); false when a handle is open.
    bool _clearUnlessOpen(void* handle);
    void _send(const juce::uint8* message, int length);
    void _sendCommand(juce::uint8 command, const juce::uint8* args, int argCount);
    void _report(int type, int target, int value);
    void _identityReply(const juce::uint8* b, int length);
    void _deviceMessage(const juce::uint8* b, int length);
    void _initialInf(const juce::uint8* b, int length);
    void _setVersion(const juce::uint8* digits);

    // Guards the parse and its state, as every listener call is made under it.
    static juce::CriticalSection _lock;

    ListnerVendorIO* const listener_;
    ListnerVendorIOCalibration* calibration_ = nullptr; // under _lock

    // Held while the handle is used to send and while it is taken away, so a
    // send never runs on a handle being destroyed. Never held while the reader
    // is waited for.
    mutable std::mutex handleLock_;
    void* handle_ = nullptr;

    std::atomic<int> deviceType_{kDeviceNone};
    char version_[4] = {};            // under _lock
    int deviceState_[7] = {};         // under _lock
    kpm::devapi::SysExFramer framer_; // under _lock
};
} // namespace VendorIO
