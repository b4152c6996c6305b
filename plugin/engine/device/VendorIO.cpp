#include "VendorIO.h"

#include "DVVSAPI.h"
#include "DeviceIds.h"

#include <cstring>

namespace VendorIO
{
const juce::uint8 VendorSysExHead[3] = {0xF0, kpm::devio::kManufacturerId, 0x7F};
const juce::uint8 VendorSysExIdReq[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};
const juce::uint8 VendorSysExIdReply[6] = {0xF0, 0x7E, 0x7F, 0x06, 0x02, kpm::devio::kManufacturerId};

juce::CriticalSection VendorIONative::_lock;

namespace
{
// Device commands.
enum : juce::uint8
{
    kCmdFirstSwitch = 0x20,
    kCmdFirstPedal = 0x21,
    kCmdSecondSwitchLast = 0x24,
    kCmdSecondPedalSwitch = 0x25,
    kCmdSecondPedal = 0x26,
    kCmdState0 = 0x30,
    kCmdState3 = 0x33,
    kCmdAnalogMute = 0x3A,
    kCmdAFMute = 0x3B,
    kCmdRawEnter = 0x3C,
    kCmdRawExit = 0x3D,
    kCmdRawPedal = 0x3E,
    kCmdLED = 0x61,
    kCmdStartCalibration = 0x68,
    kCmdReflectorMin = 0x69,
    kCmdReflectorMax = 0x6A,
    kCmdCalibMinOK = 0x6B,
    kCmdCalibMaxOK = 0x6C,
    kCmdCalibMaxNG = 0x6D,
    kCmdExitCalibration = 0x6E,
    kCmdInitialInf = 0x7C,
    kCmdInitialInfReq = 0x7B,
    kCmdVersion = 0x7E,
    kCmdVersionReq = 0x7D,
};

constexpr int kIdentityReplyLength = 15;
constexpr int kReadChunk = 128;

// The interface numbers some states from 0 and in its own order; the engine
// keeps them numbered from 1. A value outside the table leaves the state as
// it was (-1).
int mapState(int index, int reported)
{
    switch (index)
    {
    case 0:
        return reported == 3 ? 1 : reported == 1 ? 2 : reported == 2 ? 3 : -1;
    case 1:
        return reported == 1 ? 1 : reported == 0 ? 2 : -1;
    case 3:
        return reported == 0 ? 1 : reported == 1 ? 2 : -1;
    default:
        return reported;
    }
}

juce::uint8 modelByte(int deviceType)
{
    return deviceType == kDeviceFirst    ? kpm::devio::kModelFirst
           : deviceType == kDeviceSecond ? kpm::devio::kModelSecond
                                         : 0;
}

// A System Exclusive message: F0, data bytes only, F7.
bool isWholeMessage(const juce::uint8* b, int length)
{
    if (b == nullptr || length < 2 || b[0] != 0xF0 || b[length - 1] != 0xF7)
        return false;
    for (int i = 1; i < length - 1; ++i)
    {
        if (b[i] & 0x80)
            return false;
    }
    return true;
}
} // namespace

VendorIONative::VendorIONative(ListnerVendorIO* listener)
    : listener_(listener)
{
}

VendorIONative::~VendorIONative()
{
    Stop();
    // A listener that stopped the device I/O from its callback is still
    // inside it; the reader calls back no more once that call has ended.
    const juce::ScopedLock sl(_lock);
}

bool VendorIONative::Start()
{
    // Whatever the last interface said is forgotten, also when none is
    // attached any more.
    if (!_clearUnlessOpen(nullptr))
        return false;
    void* handle = DVVSAPI_create(VendorIOCallback, this);
    if (handle == nullptr)
        return false;
    if (!_clearUnlessOpen(handle))
    {
        // Another Start got there first.
        DVVSAPI_destroy(handle);
        return false;
    }
    SendDeviceInfReq();
    return true;
}

bool VendorIONative::_clearUnlessOpen(void* handle)
{
    // The same order as a parse that sends: _lock, then the handle.
    const juce::ScopedLock sl(_lock);
    std::lock_guard<std::mutex> lock(handleLock_);
    if (handle_ != nullptr)
        return false;
    deviceType_.store(kDeviceNone);
    std::memset(version_, 0, sizeof version_);
    std::memset(deviceState_, 0, sizeof deviceState_);
    framer_.reset();
    handle_ = handle;
    return true;
}

void VendorIONative::Stop()
{
    void* handle = nullptr;
    {
        // Waits for a send in progress; later sends find no handle.
        std::lock_guard<std::mutex> lock(handleLock_);
        handle = handle_;
        handle_ = nullptr;
    }
    // No lock is held here: the reader's callback may be waiting for _lock,
    // and destroy waits for the reader. From the callback itself, destroy
    // leaves the handle to the reader to free.
    DVVSAPI_destroy(handle);
}

bool VendorIONative::HasDeviceHandle() const
{
    std::lock_guard<std::mutex> lock(handleLock_);
    return handle_ != nullptr;
}

void VendorIONative::setListnerCalibration(ListnerVendorIOCalibration* listener)
{
    const juce::ScopedLock sl(_lock);
    calibration_ = listener;
}

void VendorIONative::VendorIOCallback(void* handle, void* user)
{
    if (user != nullptr && handle != nullptr)
        static_cast<VendorIONative*>(user)->_onData(handle);
}

void VendorIONative::_onData(void* handle)
{
    const juce::ScopedLock sl(_lock);
    // The handle is the reader's own and stays valid while it calls back, even
    // when Stop has already taken it away: its bytes are still drained.
    juce::uint8 bytes[kReadChunk];
    for (;;)
    {
        size_t length = sizeof bytes;
        if (DVVSAPI_recv_sysex(handle, &length, bytes) != 0 || length == 0)
            break;
        framer_.feed(bytes, length,
                     [this](const std::uint8_t* frame, std::size_t frameLength)
                     { Receive(frame, static_cast<int>(frameLength)); });
    }
}

juce::String VendorIONative::getVersion() const
{
    const juce::ScopedLock sl(_lock);
    return juce::String(version_);
}

int VendorIONative::getDeviceState(int index) const
{
    if (index < 0 || index >= static_cast<int>(std::size(deviceState_)))
        return 0;
    const juce::ScopedLock sl(_lock);
    return deviceState_[index];
}

void VendorIONative::CreateFunction(juce::uint8* buffer, juce::uint8 command) const
{
    const juce::uint8 model = modelByte(deviceType_.load());
    std::memcpy(buffer, VendorSysExHead, sizeof VendorSysExHead);
    buffer[3] = model;
    buffer[4] = model != 0 ? command : 0;
}

void VendorIONative::_send(const juce::uint8* message, int length)
{
    std::lock_guard<std::mutex> lock(handleLock_);
    if (handle_ != nullptr)
        DVVSAPI_send_sysex(handle_, length, message);
}

void VendorIONative::_sendCommand(juce::uint8 command, const juce::uint8* args, int argCount)
{
    // An interface that has not told its model yet would get frames for
    // model 0 and command 0: it hears nothing but the identity request.
    // The type is read once: Start may clear it meanwhile.
    const juce::uint8 model = modelByte(deviceType_.load());
    if (model == 0)
        return;
    juce::uint8 message[8];
    std::memcpy(message, VendorSysExHead, sizeof VendorSysExHead);
    message[3] = model;
    message[4] = command;
    for (int i = 0; i < argCount; ++i)
        message[5 + i] = args[i];
    message[5 + argCount] = 0xF7;
    _send(message, 6 + argCount);
}

void VendorIONative::SendDeviceInfReq() { _send(VendorSysExIdReq, sizeof VendorSysExIdReq); }
void VendorIONative::SendVersionInfReq() { _sendCommand(kCmdVersionReq, nullptr, 0); }
void VendorIONative::SendInitialInfReq() { _sendCommand(kCmdInitialInfReq, nullptr, 0); }

void VendorIONative::SendAnalogMuteOnf(bool on)
{
    const juce::uint8 value = on ? VendorSysExVal_Mute_On : VendorSysExVal_Mute_Off;
    _sendCommand(kCmdAnalogMute, &value, 1);
}

void VendorIONative::SendAFMuteOnf(bool on)
{
    const juce::uint8 value = on ? VendorSysExVal_Mute_On : VendorSysExVal_Mute_Off;
    _sendCommand(kCmdAFMute, &value, 1);
}

void VendorIONative::SendStartCalibration() { _sendCommand(kCmdStartCalibration, nullptr, 0); }
void VendorIONative::SendReflectorMinValue() { _sendCommand(kCmdReflectorMin, nullptr, 0); }
void VendorIONative::SendReflectorMaxValue() { _sendCommand(kCmdReflectorMax, nullptr, 0); }
void VendorIONative::SendExitCalibration() { _sendCommand(kCmdExitCalibration, nullptr, 0); }
void VendorIONative::PedalRawModeEnter() { _sendCommand(kCmdRawEnter, nullptr, 0); }
void VendorIONative::PedalRawModeExit() { _sendCommand(kCmdRawExit, nullptr, 0); }

void VendorIONative::SetLED(LEDInf led)
{
    // Data bytes only: a value with the high bit set would end the frame.
    const juce::uint8 args[2] = {static_cast<juce::uint8>(led.number & 0x7F),
                                 static_cast<juce::uint8>(led.value & 0x7F)};
    _sendCommand(kCmdLED, args, 2);
}

void VendorIONative::_report(int type, int target, int value)
{
    if (listener_ == nullptr)
        return;
    listener_->request = {type, target, value};
    listener_->VendorIOCallBack();
}

void VendorIONative::_setVersion(const juce::uint8* digits)
{
    for (int i = 0; i < 3; ++i)
        version_[i] = static_cast<char>(digits[i] + '0');
    version_[3] = 0;
}

void VendorIONative::Receive(const juce::uint8* data, int length)
{
    const juce::ScopedLock sl(_lock);
    // Every field read below lies inside the message: each kind has its
    // minimum length, counted with the closing F7.
    if (length <= 3 || !isWholeMessage(data, length))
        return;
    if (std::memcmp(data, VendorSysExHead, sizeof VendorSysExHead) != 0)
        _identityReply(data, length);
    else if (length > 5)
        _deviceMessage(data, length);
}

void VendorIONative::_identityReply(const juce::uint8* b, int length)
{
    if (length < kIdentityReplyLength || std::memcmp(b, VendorSysExIdReply, sizeof VendorSysExIdReply) != 0)
        return;
    if (b[6] == kpm::devio::kModelFirst)
        deviceType_.store(kDeviceFirst);
    else if (b[6] == kpm::devio::kModelSecond)
        deviceType_.store(kDeviceSecond);
    else
        return;
    _setVersion(b + 11);
    SendInitialInfReq();
    if (listener_ != nullptr)
        listener_->DevInfAqcuired();
    _report(kReqIdentity, 0, 0);
}

void VendorIONative::_initialInf(const juce::uint8* b, int length)
{
    const juce::uint8 model = b[3];
    if ((model == kpm::devio::kModelFirst && length < 12) || (model == kpm::devio::kModelSecond && length < 11) ||
        length < 9)
        return;
    auto set = [this](int index, int reported)
    {
        if (int value = mapState(index, reported); value >= 0)
            deviceState_[index] = value;
    };
    set(0, b[5]);
    set(1, b[6]);
    set(2, b[7]);
    if (model == kpm::devio::kModelFirst)
    {
        deviceState_[4] = b[8];
        deviceState_[5] = b[9];
        set(3, b[10]);
    }
    else if (model == kpm::devio::kModelSecond)
    {
        deviceState_[6] = b[8];
        set(3, b[9]);
    }
    _report(kReqInitialInf, 0, 0);
}

void VendorIONative::_deviceMessage(const juce::uint8* b, int length)
{
    const juce::uint8 model = b[3];
    const juce::uint8 command = b[4];
    // Commands without arguments are six bytes long; one argument makes seven.
    const bool hasArg = length >= 7;

    if (command == kCmdVersion)
    {
        if (length < 9)
            return;
        _setVersion(b + 5);
        SendInitialInfReq();
        _report(kReqIdentity, 0, 0);
        return;
    }
    if (command == kCmdInitialInf)
    {
        _initialInf(b, length);
        return;
    }
    if (command >= kCmdState0 && command <= kCmdState3)
    {
        if (!hasArg)
            return;
        const int index = command - kCmdState0;
        if (int value = mapState(index, b[5]); value >= 0)
            deviceState_[index] = value;
        _report(kReqStateChanged, 0, 0);
        return;
    }
    if (command >= kCmdCalibMinOK && command <= kCmdCalibMaxNG)
    {
        if (calibration_ == nullptr)
            return;
        if (command == kCmdCalibMinOK)
            calibration_->vendorIOCalibMinOK();
        else if (command == kCmdCalibMaxOK)
            calibration_->vendorIOCalibMaxOK();
        else
            calibration_->vendorIOCalibMaxNG();
        return;
    }
    if (command == kCmdRawPedal)
    {
        if (length >= 8)
            _report(kReqRawPedal, 0, b[5] * 128 + b[6]);
        return;
    }
    if (!hasArg)
        return;
    if (model == kpm::devio::kModelFirst)
    {
        if (command == kCmdFirstSwitch)
        {
            deviceState_[5] = b[5];
            _report(kReqFirstFootSwitch, 0, b[5]);
        }
        else if (command == kCmdFirstPedal)
        {
            deviceState_[4] = b[5];
            _report(kReqFirstPedal, 0, b[5]);
        }
    }
    else if (model == kpm::devio::kModelSecond)
    {
        if (command >= kCmdFirstSwitch && command <= kCmdSecondSwitchLast)
            _report(kReqSecondFootSwitch, command - kCmdFirstSwitch, b[5]);
        else if (command == kCmdSecondPedalSwitch)
            _report(kReqSecondPedalSwitch, 0, b[5]);
        else if (command == kCmdSecondPedal)
        {
            deviceState_[6] = b[5];
            _report(kReqSecondPedal, 0, b[5]);
        }
    }
}
} // namespace VendorIO
