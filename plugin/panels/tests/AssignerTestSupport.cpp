/*
 * Brings a device object on the fake interface to a known starting state and fills assignment
 * records for the panel tests. start() installs the identity responder before opening the device,
 * waits for a type unless the model is 0, and then discards what was sent so far. A failed ASSERT
 * in these helpers ends only the helper, so the calling test carries on.
 */
#include "AssignerTestSupport.h"

#include "DeviceIds.h"

namespace assignertest
{
namespace
{
const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

Bytes identityReply(std::uint8_t model)
{
    return {0xF0, 0x7E, 0x7F, 0x06, 0x02, kpm::devio::kManufacturerId, model, 0x00, 0x01, 0x00, 0x00, 1, 0, 2, 0xF7};
}
} // namespace

void DeviceRig::start(std::uint8_t model)
{
    fake.setResponder(
        [model](const Bytes& sent) -> std::vector<Bytes>
        {
            if (sent == kIdentityRequest && model != 0)
                return {identityReply(model)};
            return {};
        });
    ASSERT_TRUE(io.Start());
    if (model != 0)
    {
        ASSERT_TRUE(fake.waitFor([this] { return io.getDeviceType() != VendorIO::kDeviceNone; }));
        // Identified, the device object asks for the interface's state on
        // its own time: takeCommands() leaves that out.
    }
    takeCommands();
}

std::vector<int> DeviceRig::takeCommands()
{
    // Messages of other kinds are skipped here but still cleared below. The size test must come
    // first, since bytes up to m[4] are read.
    std::vector<int> commands;
    for (const auto& m : fake.sent())
        if (m.size() >= 6 && m[0] == 0xF0 && m[1] == kpm::devio::kManufacturerId && m[4] >= 0x68 && m[4] <= 0x6E)
            commands.push_back(m[4]);
    fake.clearSent();
    return commands;
}

Bytes deviceMessage(std::uint8_t command)
{
    return {0xF0, kpm::devio::kManufacturerId, 0x7F, kpm::devio::kModelSecond, command, 0xF7};
}

void assign(Assigner& assigner, int machine, int control, int slot, const juce::String& name, bool tap)
{
    auto* info = assigner.GetAssignInfoOf(machine, control, slot);
    ASSERT_NE(info, nullptr);
    info->paramType = tap ? AssignInfo::typeTap : AssignInfo::typeEffect;
    info->tap = tap;
    info->targetIndex = 0;
    info->parameter = 1;
    info->paramName = name;
    info->intLow = 0;
    info->intHigh = 100;
    info->stepMin = 0;
    info->stepMax = AssignInfo::numSteps;
    info->valueMin = 0;
    info->valueMax = 100;
}
} // namespace assignertest
