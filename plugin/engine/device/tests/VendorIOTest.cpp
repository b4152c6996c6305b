/*
 * Checks the interface protocol in both directions over a fake transport: which frames leave for
 * the device, and which requests, states and version text come out of received bytes. Parser tests
 * hand complete messages straight to Receive and need no open interface, while the tests of
 * starting, sending and reassembly go through FakeDevice and the reader thread. Tests of the
 * model-specific senders first have the interface identified, because before that it is sent
 * nothing but the identity request. Results are collected by listeners the tests then inspect. The
 * last tests cover disconnection, stopping from inside a callback and restarting under load.
 */
#include "VendorIO.h"

#include "DeviceIds.h"
#include "FakeDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using kpm::devio::FakeDevice;
using Bytes = FakeDevice::Bytes;
using VendorIO::KPMRequest;

namespace VendorIO
{
// Placed in the namespace of KPMRequest so that argument-dependent lookup finds it from inside
// std::vector's comparison and GoogleTest; in the unnamed namespace below it would not be found
// there.
bool operator==(const KPMRequest& a, const KPMRequest& b)
{
    return a.type == b.type && a.target == b.target && a.value == b.value;
}

// Found by GoogleTest the same way, so a failed comparison prints {2, 0, 127} and not raw bytes.
std::ostream& operator<<(std::ostream& out, const KPMRequest& r)
{
    return out << "{" << r.type << ", " << r.target << ", " << r.value << "}";
}
} // namespace VendorIO

namespace
{
constexpr std::uint8_t kId = kpm::devio::kManufacturerId;
constexpr std::uint8_t kFirst = kpm::devio::kModelFirst;
constexpr std::uint8_t kSecond = kpm::devio::kModelSecond;

// Stands in for the process-wide coordinator: keeps every request and counts
// the identity notices. Called on the device API's reader thread.
class RecordingListener : public VendorIO::ListnerVendorIO
{
public:
    void VendorIOCallBack() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // request is a single inherited member, so each one has to be copied during its callback
        // to be kept.
        requests.push_back(request);
    }
    void DevInfAqcuired() override { identities.fetch_add(1); }

    // Empties the list under the lock, so the caller compares without holding it and the next
    // check sees only later requests.
    std::vector<KPMRequest> taken()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return std::exchange(requests, {});
    }
    // Leaves the requests in place, which makes it usable as a condition to poll before taken()
    // collects them.
    std::size_t count()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests.size();
    }

    std::mutex mutex;
    std::vector<KPMRequest> requests;
    std::atomic<int> identities{0};
};

// Needs no lock, because the test that uses it calls Receive on its own thread.
class RecordingCalibration : public VendorIO::ListnerVendorIOCalibration
{
public:
    void vendorIOCalibMinOK() override { calls.push_back("min ok"); }
    void vendorIOCalibMaxOK() override { calls.push_back("max ok"); }
    void vendorIOCalibMaxNG() override { calls.push_back("max ng"); }
    std::vector<std::string> calls;
};

// Builds a 15-byte MIDI identity reply with the maker at index 5, the family at 6 and the version
// digits at 11 to 13. The digits 1, 0, 2 are reported as version "102".
Bytes identityReply(std::uint8_t family, std::uint8_t v1, std::uint8_t v2, std::uint8_t v3)
{
    return {0xF0, 0x7E, 0x7F, 0x06, 0x02, kId, family, 0x00, 0x01, 0x00, 0x00, v1, v2, v3, 0xF7};
}

// Five header bytes, the arguments, then the closing F7. The model is at index 3 and the command
// at 4, so message(kSecond, 0x20, {0x7F}) has seven bytes.
Bytes message(std::uint8_t model, std::uint8_t command, Bytes args = {})
{
    Bytes out = {0xF0, kId, 0x7F, model, command};
    out.insert(out.end(), args.begin(), args.end());
    out.push_back(0xF7);
    return out;
}

// Works on its own copy, so the message passed in stays whole. The index must lie inside it.
Bytes withoutByte(Bytes bytes, std::size_t at)
{
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

const Bytes kIdentityRequest = {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7};

class VendorIOTest : public ::testing::Test
{
protected:
    void SetUp() override { device.install(); }

    // Starts the device I/O against an interface of this model that answers
    // the identity request, and waits until it is identified.
    void startIdentified(std::uint8_t model)
    {
        // The model is captured by value because the responder is called after this function has
        // returned.
        device.setResponder(
            [model](const Bytes& sent) -> std::vector<Bytes>
            {
                if (sent == kIdentityRequest)
                    return {identityReply(model, 1, 0, 2)};
                return {};
            });
        ASSERT_TRUE(io.Start());
        ASSERT_TRUE(device.waitFor([this] { return listener.count() >= 1; }));
        // The initial information request goes out before the identity is reported, so clearing
        // both records here leaves only what the test itself causes.
        listener.taken();
        device.clearSent();
    }

    void receive(const Bytes& bytes) { io.Receive(bytes.data(), static_cast<int>(bytes.size())); }

    FakeDevice device;
    RecordingListener listener;
    // Declared last and so destroyed first, while the listener and the fake device still exist.
    VendorIO::VendorIONative io{&listener};
};

TEST_F(VendorIOTest, IdentityReplySetsTheTypeAndAsksForTheInitialInformation)
{
    struct Case
    {
        std::uint8_t family;
        int type;
        std::uint8_t model;
    };
    // Both models use the same object, so the second pass also checks that Start works again after
    // Stop.
    for (const Case c : {Case{kFirst, VendorIO::kDeviceFirst, kFirst}, Case{kSecond, VendorIO::kDeviceSecond, kSecond}})
    {
        device.setResponder(
            [c](const Bytes& sent) -> std::vector<Bytes>
            {
                if (sent == kIdentityRequest)
                    return {identityReply(c.family, 1, 0, 2)};
                return {};
            });
        ASSERT_TRUE(io.Start());
        EXPECT_FALSE(io.Start()) << "a second Start with the handle open";
        ASSERT_TRUE(device.waitFor([this] { return listener.count() >= 1; }));
        EXPECT_EQ(io.getDeviceType(), c.type);
        EXPECT_EQ(io.getVersion(), "102");
        EXPECT_EQ(listener.identities.load(), 1);
        EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{VendorIO::kReqIdentity, 0, 0}}));
        // The whole list is compared, which fixes the order and rules out extra frames. The second
        // frame already carries the model learned from the reply.
        EXPECT_EQ(device.sent(), (std::vector<Bytes>{kIdentityRequest, message(c.model, 0x7B)}));

        io.Stop();
        EXPECT_FALSE(io.HasDeviceHandle());
        EXPECT_EQ(device.openTransports(), 0);
        device.clearSent();
        // The counter runs on across passes, while each pass expects exactly one notice.
        listener.identities.store(0);
    }
}

TEST_F(VendorIOTest, UnknownFamilyOrForeignReplyIsIgnored)
{
    device.setResponder(
        [](const Bytes& sent) -> std::vector<Bytes>
        {
            if (sent != kIdentityRequest)
                return {};
            Bytes foreign = identityReply(kFirst, 1, 0, 2);
            foreign[5] = 0x41; // another maker
            // The first reply has the right maker but an unknown family, the second a known family
            // from another maker, so each check is tested alone.
            return {identityReply(0x47, 1, 0, 2), foreign};
        });
    ASSERT_TRUE(io.Start());
    ASSERT_TRUE(device.waitFor([this] { return device.pendingReplies() == 0; }));
    // No pending replies means they have been picked up, though the reader may still be parsing
    // them. The pause gives a wrong notice time to appear.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(io.getDeviceType(), VendorIO::kDeviceNone);
    EXPECT_EQ(io.getVersion(), "");
    EXPECT_EQ(listener.count(), 0u);
}

// Command frames carry a model byte, which is unknown until the interface has answered, so these
// senders must stay silent even though the handle is open.
TEST_F(VendorIOTest, UnidentifiedInterfaceHearsOnlyTheIdentityRequest)
{
    ASSERT_TRUE(io.Start()); // the fake does not answer
    io.SendInitialInfReq();
    io.SendVersionInfReq();
    io.SetLED({127, 3});
    io.SendAnalogMuteOnf(true);
    io.SendStartCalibration();
    EXPECT_EQ(device.sent(), std::vector<Bytes>{kIdentityRequest});
}

TEST_F(VendorIOTest, WithoutAnInterfaceStartFailsAndSendersDoNothing)
{
    device.setPresent(false);
    EXPECT_FALSE(io.Start());
    EXPECT_FALSE(io.HasDeviceHandle());
    io.SendDeviceInfReq();
    io.SetLED({127, 1});
    EXPECT_TRUE(device.sent().empty());
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(io.getDeviceState(i), 0);
}

TEST_F(VendorIOTest, SendersBuildTheirFrames)
{
    struct Case
    {
        const char* name;
        std::function<void(VendorIO::VendorIONative&)> send;
        std::uint8_t command;
        Bytes args;
    };
    const Case cases[] = {
        {"version", [](auto& v) { v.SendVersionInfReq(); }, 0x7D, {}},
        {"initial information", [](auto& v) { v.SendInitialInfReq(); }, 0x7B, {}},
        {"analog mute on", [](auto& v) { v.SendAnalogMuteOnf(true); }, 0x3A, {0x7F}},
        {"analog mute off", [](auto& v) { v.SendAnalogMuteOnf(false); }, 0x3A, {0x00}},
        {"AF mute on", [](auto& v) { v.SendAFMuteOnf(true); }, 0x3B, {0x7F}},
        {"AF mute off", [](auto& v) { v.SendAFMuteOnf(false); }, 0x3B, {0x00}},
        {"start calibration", [](auto& v) { v.SendStartCalibration(); }, 0x68, {}},
        {"reflector min", [](auto& v) { v.SendReflectorMinValue(); }, 0x69, {}},
        {"reflector max", [](auto& v) { v.SendReflectorMaxValue(); }, 0x6A, {}},
        {"exit calibration", [](auto& v) { v.SendExitCalibration(); }, 0x6E, {}},
        {"raw mode enter", [](auto& v) { v.PedalRawModeEnter(); }, 0x3C, {}},
        {"raw mode exit", [](auto& v) { v.PedalRawModeExit(); }, 0x3D, {}},
        {"LED 4 on",
         [](auto& v) {
             // The argument order is reversed in the frame: {127, 4} is value then LED, but the
             // bytes sent are 04 7F, LED then value.
             v.SetLED({127, 4});
         },
         0x61,
         {0x04, 0x7F}},
        {"LED 2 off",
         [](auto& v) {
             v.SetLED({0, 2});
         },
         0x61,
         {0x02, 0x00}},
    };
    for (std::uint8_t model : {kFirst, kSecond})
    {
        startIdentified(model);
        for (const auto& c : cases)
        {
            c.send(io);
            // Comparing the full list also catches a sender that emits more than one frame.
            EXPECT_EQ(device.sent(), std::vector<Bytes>{message(model, c.command, c.args)})
                << c.name << " to model " << int(model);
            device.clearSent();
        }
        // CreateFunction writes just the five header bytes into the caller's buffer, without
        // arguments or the closing F7.
        std::uint8_t head[5] = {};
        io.CreateFunction(head, 0x61);
        EXPECT_EQ(Bytes(head, head + 5), (Bytes{0xF0, kId, 0x7F, model, 0x61}));
        // Start refuses while a handle is open, so the next model can only be started after this.
        io.Stop();
    }
}

TEST_F(VendorIOTest, SwitchAndPedalMessagesBecomeRequests)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        KPMRequest want;
        int stateIndex; // -1: no state is kept
        int stateValue;
    };
    // The model decides what a command means: 0x21 is the pedal on the first and switch 2 on the
    // second. Raw pedal values join two 7-bit bytes, high one first: 01 05 gives 1 * 128 + 5 =
    // 133, and 7F 7F gives 16383.
    const Case cases[] = {
        {"first: foot switch", message(kFirst, 0x20, {0x7F}), {5, 0, 127}, 5, 127},
        {"first: pedal", message(kFirst, 0x21, {0x40}), {4, 0, 64}, 4, 64},
        {"second: switch 1", message(kSecond, 0x20, {0x7F}), {2, 0, 127}, -1, 0},
        {"second: switch 2", message(kSecond, 0x21, {0x00}), {2, 1, 0}, -1, 0},
        {"second: switch 3", message(kSecond, 0x22, {0x7F}), {2, 2, 127}, -1, 0},
        {"second: switch 4", message(kSecond, 0x23, {0x7F}), {2, 3, 127}, -1, 0},
        {"second: switch 5", message(kSecond, 0x24, {0x01}), {2, 4, 1}, -1, 0},
        {"second: pedal switch", message(kSecond, 0x25, {0x7F}), {3, 0, 127}, -1, 0},
        {"second: pedal", message(kSecond, 0x26, {0x33}), {1, 0, 51}, 6, 51},
        {"raw pedal", message(kFirst, 0x3E, {0x01, 0x05}), {12, 0, 133}, -1, 0},
        {"raw pedal, largest", message(kSecond, 0x3E, {0x7F, 0x7F}), {12, 0, 16383}, -1, 0},
        {"state 0", message(kFirst, 0x30, {0x03}), {8, 0, 0}, 0, 1},
        {"state 1", message(kSecond, 0x31, {0x00}), {8, 0, 0}, 1, 2},
        {"state 2", message(kSecond, 0x32, {0x05}), {8, 0, 0}, 2, 5},
        {"state 3", message(kFirst, 0x33, {0x01}), {8, 0, 0}, 3, 2},
    };
    for (const auto& c : cases)
    {
        // No Start is needed, since each message names its own model. The callback runs inside
        // Receive, so the request can be checked straight away.
        receive(c.bytes);
        EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{c.want})) << c.name;
        if (c.stateIndex >= 0)
        {
            EXPECT_EQ(io.getDeviceState(c.stateIndex), c.stateValue) << c.name;
        }
    }
}

TEST_F(VendorIOTest, InitialInformationFillsTheStates)
{
    // The bytes are not in state order: 0x50 and 0x7F go to states 4 and 5, and the last byte
    // gives state 3. States 0 and 3 are stored one higher, so 01 becomes 2 and 00 becomes 1, while
    // state 1 maps 1 to 1 and 0 to 2.
    receive(message(kFirst, 0x7C, {0x01, 0x01, 0x09, 0x50, 0x7F, 0x00}));
    EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{7, 0, 0}}));
    const int first[7] = {2, 1, 9, 1, 0x50, 0x7F, 0};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(io.getDeviceState(i), first[i]) << "state " << i;

    // This model sends one byte fewer: its single pedal value 0x11 goes to state 6, and the last
    // byte, 01, again gives state 3 as 2.
    receive(message(kSecond, 0x7C, {0x02, 0x00, 0x04, 0x11, 0x01}));
    EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{7, 0, 0}}));
    EXPECT_EQ(io.getDeviceState(0), 3);
    EXPECT_EQ(io.getDeviceState(1), 2);
    EXPECT_EQ(io.getDeviceState(2), 4);
    EXPECT_EQ(io.getDeviceState(3), 2);
    EXPECT_EQ(io.getDeviceState(6), 0x11);
    // Indexes outside 0 to 6 read as 0 on either side.
    EXPECT_EQ(io.getDeviceState(7), 0);
    EXPECT_EQ(io.getDeviceState(-1), 0);
}

TEST_F(VendorIOTest, VersionReplySetsTheText)
{
    // Each byte is one digit of the text: 02 01 07 reads "217".
    receive(message(kSecond, 0x7E, {0x02, 0x01, 0x07}));
    EXPECT_EQ(io.getVersion(), "217");
    EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{6, 0, 0}}));
}

TEST_F(VendorIOTest, CalibrationRepliesGoToTheCalibrationListenerOnly)
{
    receive(message(kFirst, 0x6B)); // nobody listens yet
    RecordingCalibration calibration;
    io.setListnerCalibration(&calibration);
    receive(message(kFirst, 0x6B));
    receive(message(kFirst, 0x6C));
    receive(message(kSecond, 0x6D));
    // Detached before the local listener goes out of scope, as io outlives it. The message after
    // this is dropped like the first one, which leaves three calls from five messages.
    io.setListnerCalibration(nullptr);
    receive(message(kFirst, 0x6C));
    EXPECT_EQ(calibration.calls, (std::vector<std::string>{"min ok", "max ok", "max ng"}));
    EXPECT_EQ(listener.count(), 0u);
}

TEST_F(VendorIOTest, ShortAndMalformedMessagesAreIgnored)
{
    // Required lengths depend on the model: the first's initial information needs six values and
    // the second's five, so five are too few for one and enough for the other.
    const Bytes cases[] = {
        {0xF0, kId, 0xF7},
        message(kFirst, 0x20),                           // switch without its value
        message(kSecond, 0x26),                          // pedal without its value
        message(kFirst, 0x3E, {0x01}),                   // raw pedal with one byte
        message(kFirst, 0x30),                           // state without its value
        message(kFirst, 0x7E, {0x01, 0x02}),             // version with two digits
        message(kFirst, 0x7C, {1, 1, 1, 1, 1}),          // first's information one short
        message(kSecond, 0x7C, {1, 1, 1, 1}),            // second's information one short
        withoutByte(identityReply(kFirst, 1, 0, 2), 13), // identity reply one short
        {0xF0, kId, 0x7F, kSecond, 0x22, 0x7F},          // no closing F7
        {0xF0, kId, 0x7F, kSecond, 0x22, 0x90, 0xF7},    // a status byte inside
        message(0x47, 0x20, {0x7F}),                     // another model
        message(kSecond, 0x27, {0x7F}),                  // a command the model lacks
        {0x90, kId, 0x7F, kSecond, 0x22, 0x7F, 0xF7},    // not System Exclusive
    };
    for (const auto& c : cases)
        receive(c);
    receive({});
    // The call before has length 0, this one a null pointer with a length of 7, so checking only
    // the length would not cover both.
    io.Receive(nullptr, 7);
    EXPECT_EQ(listener.count(), 0u);
    EXPECT_EQ(io.getDeviceType(), VendorIO::kDeviceNone);
    // Checked after all the cases, so a rejected message that had still written part of its values
    // would show here.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(io.getDeviceState(i), 0);
}

TEST_F(VendorIOTest, ReadsAreReassembledIntoMessages)
{
    startIdentified(kSecond);
    Bytes two = message(kSecond, 0x20, {0x7F});
    Bytes other = message(kSecond, 0x22, {0x7F});
    two.insert(two.end(), other.begin(), other.end());
    device.inject(two); // two switch reports in one read
    ASSERT_TRUE(device.waitFor([this] { return listener.count() >= 2; }));
    EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{2, 0, 127}, {2, 2, 127}}));

    Bytes pedal = message(kSecond, 0x26, {0x12});
    // The cut falls after the model byte. The second read then starts at the command without an
    // F0, so the message is complete only if the first four bytes were kept.
    device.inject(Bytes(pedal.begin(), pedal.begin() + 4)); // split over two reads
    device.inject(Bytes(pedal.begin() + 4, pedal.end()));
    ASSERT_TRUE(device.waitFor([this] { return listener.count() >= 1; }));
    EXPECT_EQ(listener.taken(), (std::vector<KPMRequest>{{1, 0, 0x12}}));
}

TEST_F(VendorIOTest, ConnectionGoneLeavesTheObjectReusable)
{
    startIdentified(kFirst);
    device.disconnect();
    io.SetLED({127, 1}); // the handle is still open; the send just fails
    io.Stop();
    EXPECT_EQ(device.openTransports(), 0);

    // Restarted with nothing attached: what the last interface said is gone.
    device.setPresent(false);
    // Puts 64 into state 4 before the failing Start. That it reads 0 afterwards shows Start clears
    // the old data even when no interface can be opened.
    receive(message(kFirst, 0x21, {0x40}));
    EXPECT_FALSE(io.Start());
    EXPECT_EQ(io.getDeviceType(), VendorIO::kDeviceNone);
    EXPECT_EQ(io.getVersion(), "");
    EXPECT_EQ(io.getDeviceState(4), 0);
    // Removes the pedal request; otherwise startIdentified, which waits for one request, would
    // return before the new interface is identified.
    listener.taken();

    device.setPresent(true);
    startIdentified(kSecond);
    EXPECT_EQ(io.getDeviceType(), VendorIO::kDeviceSecond);
}

// A listener that stops the device I/O from its callback, as a coordinator may
// when the interface reports something that ends the session.
class StoppingListener : public RecordingListener
{
public:
    void VendorIOCallBack() override
    {
        // Records first, then stops. Stop here runs on the reader thread itself, so it must not
        // wait for that thread to end.
        RecordingListener::VendorIOCallBack();
        if (io != nullptr)
            io->Stop();
    }
    VendorIO::VendorIONative* io = nullptr;
};

// Uses its own VendorIONative because the listener is given at construction and the fixture's
// object already has another one.
TEST_F(VendorIOTest, StopFromTheReceiveCallbackReturns)
{
    StoppingListener stopping;
    VendorIO::VendorIONative own(&stopping);
    stopping.io = &own;
    ASSERT_TRUE(own.Start());
    device.inject(message(kSecond, 0x20, {0x7F}));
    // Both conditions are polled because the stop happens on another thread, and the handle and
    // the transport need not go at the same moment.
    ASSERT_TRUE(device.waitFor([&] { return !own.HasDeviceHandle() && device.openTransports() == 0; }));
    stopping.io = nullptr;
}

// Reports arrive, senders send and the watcher restarts the device I/O, all at
// once: nothing waits for ever and nothing is touched after it is freed.
TEST_F(VendorIOTest, RestartsWhileReceivingAndSendingDoNotDeadlock)
{
    startIdentified(kSecond);
    std::atomic<bool> done{false};
    std::atomic<int> fed{0}, sends{0};
    std::thread feeder(
        [&]
        {
            while (!done.load())
            {
                device.inject(message(kSecond, 0x22, {0x7F}));
                ++fed;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    std::thread sender(
        [&]
        {
            while (!done.load())
            {
                // During a restart this may meet a closed handle or an interface not yet
                // identified, and has to return without sending.
                io.SetLED({127, 2});
                ++sends;
            }
        });
    // The restarts begin once both other threads run, so they overlap them
    // however the threads are scheduled.
    while (fed.load() == 0 || sends.load() == 0)
        std::this_thread::yield();
    for (int i = 0; i < 50; ++i)
    {
        io.Stop();
        // The result is not checked; what matters is that each call returns while the other
        // threads keep going.
        io.Start();
    }
    // Both threads use this function's locals by reference, so they must be joined before it
    // returns. Joining before the final Stop also means no send overlaps it.
    done.store(true);
    feeder.join();
    sender.join();
    io.Stop();
    // After 50 restarts a count of zero shows that no transport was left open along the way.
    EXPECT_EQ(device.openTransports(), 0);
}
} // namespace
