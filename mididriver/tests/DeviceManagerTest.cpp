/*
 * Drives DeviceManager through a fake device API and a recording sequencer, without hardware or
 * ALSA ports. Bytes given to the fake go through the manager's receive callback and encoder, and
 * the tests compare the events that come out. They also check that port and handles follow the
 * endpoints.
 */
#include "DeviceManager.h"
#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <numeric>

namespace kpm::mididriver
{
namespace
{
using test::Event;
using Bytes = std::vector<std::uint8_t>;

Event noteOn(int channel, int note, int velocity) { return {SND_SEQ_EVENT_NOTEON, channel, note, velocity, {}}; }
// A SysEx has no channel, note or velocity; -1 fills those fields in the comparison.
Event sysex(const Bytes& bytes) { return {SND_SEQ_EVENT_SYSEX, -1, -1, -1, bytes}; }

class DeviceManagerTest : public ::testing::Test
{
protected:
    const std::string first = "/run/kpm/endpoints/ep0";
    const std::string second = "/run/kpm/endpoints/ep1";

    test::FakeDeviceApi api;
    test::RecordingSequencer sequencer;
    // Declared last, so it is destroyed before the api and the sequencer it refers to.
    std::unique_ptr<DeviceManager> manager = std::make_unique<DeviceManager>(api, sequencer);

    void publish(const std::string& endpoint)
    {
        api.plug(endpoint);
        manager->ServicePublished(endpoint);
    }
    // Waits for the endpoint to settle, so the events can be checked right after it returns.
    void arrive(const std::string& endpoint, const Bytes& bytes)
    {
        api.arrive(endpoint, bytes);
        api.settle(endpoint);
    }
};

TEST_F(DeviceManagerTest, NoteFromTheInterfaceBecomesOneEvent)
{
    publish(first);
    EXPECT_TRUE(sequencer.hasPort());
    EXPECT_EQ(api.lastEventMask(), DeviceManager::eventMask);

    arrive(first, {0x90, 0x40, 0x7f});
    EXPECT_EQ(sequencer.events(), std::vector<Event>{noteOn(0, 0x40, 0x7f)});
}

TEST_F(DeviceManagerTest, EverythingWaitingIsDrainedInPacketsAtOnce)
{
    publish(first);
    // 33 notes and the first byte of a 34th: 100 bytes in one arrival.
    Bytes bytes;
    // Notes 0x20 to 0x40 on channel 1, three bytes each: 99 bytes.
    for (int i = 0; i < 33; ++i)
        bytes.insert(bytes.end(), {0x91, static_cast<std::uint8_t>(0x20 + i), 0x40});
    bytes.push_back(0x91);
    arrive(first, bytes);

    // One callback reads 64 bytes, then 36, then 0, which ends its loop. The first packet ends one
    // byte into the 22nd note, so the encoder also joins a note across packets.
    EXPECT_EQ(api.lastCallbackReads(first), (std::vector<int>{64, 36, 0}));
    EXPECT_EQ(sequencer.events().size(), 33u);

    // The 34th note's rest comes with the next read and joins its start.
    arrive(first, {0x60, 0x41});
    ASSERT_EQ(sequencer.events().size(), 34u);
    EXPECT_EQ(sequencer.events().back(), noteOn(1, 0x60, 0x41));
}

TEST_F(DeviceManagerTest, SysExSplitOverReadsArrivesWhole)
{
    publish(first);
    Bytes message{0xf0, 0x43};
    // The mask keeps data bytes below 0x80, where status bytes start: 127 is followed by 0 again.
    for (int i = 0; i < 150; ++i)
        message.push_back(static_cast<std::uint8_t>(i & 0x7f));
    message.push_back(0xf7);

    // Of 153 bytes, 70 come first and 83 later. Both parts are longer than a 64-byte packet, and
    // still one event is expected.
    arrive(first, Bytes(message.begin(), message.begin() + 70));
    arrive(first, Bytes(message.begin() + 70, message.end()));
    EXPECT_EQ(sequencer.events(), std::vector<Event>{sysex(message)});
}

TEST_F(DeviceManagerTest, TwoInterfacesEachDeliverTheirOwnBytesOnce)
{
    publish(first);
    publish(second);
    EXPECT_EQ(api.opensOf(first), 1);
    EXPECT_EQ(api.opensOf(second), 1);

    // The first arrival has settled before the second starts, which fixes the order of the two
    // events.
    arrive(first, {0x90, 0x30, 0x10});
    arrive(second, {0x90, 0x31, 0x11});
    EXPECT_EQ(sequencer.events(), (std::vector<Event>{noteOn(0, 0x30, 0x10), noteOn(0, 0x31, 0x11)}));
}

TEST_F(DeviceManagerTest, ConcurrentInterfacesNeverSendAtTheSameTime)
{
    publish(first);
    publish(second);
    Bytes notes;
    for (int i = 0; i < 40; ++i)
        notes.insert(notes.end(), {0x90, static_cast<std::uint8_t>(i), 0x40});
    // Nothing settles between rounds, so both receive threads can have bytes to deliver at the
    // same time.
    for (int round = 0; round < 5; ++round)
    {
        api.arrive(first, notes);
        api.arrive(second, notes);
    }
    api.settle(first);
    api.settle(second);
    // 40 notes, 5 rounds and 2 interfaces make 400; fewer would mean a lost or damaged message.
    EXPECT_EQ(sequencer.events().size(), 400u);
    EXPECT_FALSE(sequencer.overlapped());
}

TEST_F(DeviceManagerTest, PortFollowsThePresenceOfAnInterface)
{
    publish(first);
    publish(second);
    manager->ServiceTerminated(first);
    EXPECT_TRUE(sequencer.hasPort()) << "another interface is still there";
    manager->ServiceTerminated(second);
    EXPECT_FALSE(sequencer.hasPort());
    EXPECT_EQ(api.openHandles(), 0);

    manager->ServicePublished(first);
    EXPECT_TRUE(sequencer.hasPort());
    // The manager asked for a port three times; the request made while one existed is not counted.
    EXPECT_EQ(sequencer.portsCreated(), 2);
}

TEST_F(DeviceManagerTest, EndOfAnUnknownEndpointChangesNothing)
{
    publish(first);
    manager->ServiceTerminated("/run/kpm/endpoints/never");
    EXPECT_TRUE(sequencer.hasPort());
    EXPECT_EQ(api.openHandles(), 1);
    EXPECT_EQ(manager->deviceCount(), 1u);
}

TEST_F(DeviceManagerTest, EndpointThatCannotBeOpenedGetsNoDevice)
{
    // The manager gives up on a null handle before it adds a device or asks for a port.
    api.refuse(first);
    publish(first);
    EXPECT_EQ(manager->deviceCount(), 0u);
    EXPECT_FALSE(sequencer.hasPort());
}

TEST_F(DeviceManagerTest, PublishedTwiceIsFollowedOnce)
{
    publish(first);
    manager->ServicePublished(first);
    EXPECT_EQ(api.opensOf(first), 1);
    arrive(first, {0x90, 0x40, 0x7f});
    EXPECT_EQ(sequencer.events().size(), 1u);
}

TEST_F(DeviceManagerTest, StopClosesEveryHandleAndRemovesThePort)
{
    publish(first);
    publish(second);
    // Not settled on purpose: the manager may be destroyed while these bytes are still being
    // delivered.
    api.arrive(first, {0x90, 0x40, 0x7f});
    manager.reset();
    EXPECT_EQ(api.openHandles(), 0);
    EXPECT_FALSE(sequencer.hasPort());
}
} // namespace
} // namespace kpm::mididriver
