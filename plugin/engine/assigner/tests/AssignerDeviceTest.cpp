// The simulated second interface drives a running instance: its switches step
// the patch, bypass and tap a delay's time, its pedal moves a parameter, and
// the lamps it prints follow.
#include "AssignerTestSupport.h"
#include "PumpedDevsim.h"

#include <gtest/gtest.h>

#include <string>

using namespace AssignerTest;

namespace
{
class AssignerDeviceTest : public AssignerInstance
{
};

TEST_F(AssignerDeviceTest, SwitchesAndPedalOfTheSecondInterfaceActAndItsLampsFollow)
{
    PumpedDevsim device("second", "assigner");
    ASSERT_TRUE(device.running());
    prepare();
    ASSERT_TRUE(device.expect("initial information request")) << "the interface was identified";
    auto* io = MultiInstance::getVendorIO();
    ASSERT_NE(io, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return assigner().getConnectedMachine() == Assigner::machineK38v; }));

    loadChain({"Drive_01", "DelayFx_02"});
    TypeLib* drive = item(0);
    TypeLib* delay = item(1);
    const int time = parameterNamed(*delay, "Time");
    ASSERT_GE(time, 0);
    const int driveMax = drive->getPrmMaxInt(1);
    ASSERT_GT(driveMax, 0);

    auto& a = assigner();
    setFunctions({{1, -1}, {6, -1}, {8, -1}, {8, -1}, {8, -1}}, {8, -1}, true);
    a.SetNewAssign(drive, 1, false, 0, 1, 1);   // the pedal
    a.SetNewAssign(delay, time, true, 4, 1, 1); // switch 3 taps

    device.type("pedal 127");
    EXPECT_TRUE(pumpUntil([&] { return drive->getPrm(1, true) == driveMax; }));
    device.type("pedal 0");
    EXPECT_TRUE(pumpUntil([&] { return drive->getPrm(1, true) == 0; }));
    EXPECT_EQ(dsp->getHostParameter(8), 0.0f) << "the pedal is shown to the host";

    // Two taps 300 ms apart set the delay's time; each blinks lamp 3.
    const float before = delay->getCurrentValue(time);
    device.type("switch 3 on");
    EXPECT_TRUE(device.expect("LED 2 on"));
    EXPECT_TRUE(device.expect("LED 2 off"));
    ProcessorTest::pump(300);
    device.type("switch 3 on");
    EXPECT_TRUE(device.expect("LED 2 on"));
    EXPECT_TRUE(device.expect("LED 2 off"));
    EXPECT_TRUE(pumpUntil([&] { return delay->getCurrentValue(time) != before; }));

    // Switch 2 latches bypass; its lamp stays lit through the release.
    device.type("switch 2 on");
    EXPECT_TRUE(device.expect("LED 1 on"));
    EXPECT_EQ(controller().DirectCall(64, 0, 0, 0, nullptr), 1);
    device.type("switch 2 off");
    device.type("switch 2 on");
    EXPECT_TRUE(device.expect("LED 1 off"));
    EXPECT_EQ(controller().DirectCall(64, 0, 0, 0, nullptr), 0);

    // Switch 1 steps to the next patch, lit while it is held.
    ASSERT_EQ(dsp->getPatchIndex(), 0);
    device.type("switch 1 on");
    EXPECT_TRUE(device.expect("LED 0 on"));
    EXPECT_TRUE(pumpUntil([&] { return dsp->getPatchIndex() == 1; }));
    device.type("switch 1 off");
    EXPECT_TRUE(device.expect("LED 0 off"));
}
} // namespace
