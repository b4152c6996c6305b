#pragma once

// What the assignment panel's tests share: the recording engine answering
// the instance's assigner (a real one without an instance behind it), the
// current-instance question and the device object; a device object on the
// in-process fake interface; and records filled as a drop would fill them.
#include "EditorTestSupport.h"
#include "FakeDevice.h"
#include "PanelTestSupport.h"
#include "assigner/Assigner.h"
#include "device/VendorIO.h"

#include <gtest/gtest.h>

namespace assignertest
{
using Bytes = kpm::devio::FakeDevice::Bytes;

struct EngineRig
{
    EngineRig()
    {
        engine.answer(67,
                      [this](int, int, int, void* io)
                      {
                          if (io == nullptr || !withAssigner)
                              return 0;
                          *static_cast<AssignerIF**>(io) = &assigner;
                          return -1;
                      });
        engine.answer(65, [this](int, int, int, void*) { return current ? -1 : 0; });
        engine.answer(68,
                      [this](int, int, int, void* io)
                      {
                          if (io == nullptr || device == nullptr)
                              return 0;
                          *static_cast<VendorIO::VendorIONative**>(io) = device;
                          return -1;
                      });
        engine.answer(6, [this](int, int, int, void*) { return original ? -1 : 0; });
    }

    kpmtest::RecordingEngine engine;
    Assigner assigner{nullptr};
    bool withAssigner = true;
    bool current = true;
    bool original = false;
    VendorIO::VendorIONative* device = nullptr;
};

// A device object on the fake interface, identified as the given model.
class DeviceRig
{
public:
    DeviceRig() { fake.install(); }
    // model: the model byte, 0 for an interface that never answers.
    void start(std::uint8_t model);
    // Delivers one message from the interface as its receiving thread does.
    void receive(const Bytes& bytes) { io.Receive(bytes.data(), (int)bytes.size()); }
    // The calibration commands (0x68..0x6E) sent since the last call.
    std::vector<int> takeCommands();

    kpm::devio::FakeDevice fake;
    VendorIO::VendorIONative io{nullptr};
};

Bytes deviceMessage(std::uint8_t command);

// Fills slot (control, slot) of machine m as an assignment of an effect
// parameter (or a tap) named name, range 0..100.
void assign(Assigner& assigner, int machine, int control, int slot, const juce::String& name, bool tap = false);
} // namespace assignertest
