/*
 * Provides in-memory devices and a sequencer for driver tests. Each open handle has a thread:
 * arrive() fills the handle's ring and counts an arrival, the thread wakes and runs the callback,
 * and the callback fetches bytes through receive(). settle() lets a test wait for that work to
 * finish before it checks results. Handles share the mutex and condition variable of their api, so
 * the api must outlive them. The sequencer copies what is sent and notes whether two sends ever
 * overlapped.
 */
#include "FakeDevice.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kpm::mididriver::test
{
// The ring, counters, flags and read lists are guarded by the api's lock_. The api keeps only a
// raw pointer to the handle, which the destructor takes out again.
struct FakeDeviceApi::Handle final : DeviceHandle
{
    FakeDeviceApi& api;
    std::string endpoint;
    RecvCallback callback;
    void* user;
    std::deque<std::uint8_t> ring;
    int arrivals = 0; // not yet called back
    bool busy = false;
    bool stopping = false;
    // reads fills during a callback and is copied to lastReads when it ends, so a query made
    // meanwhile gets the previous complete list.
    std::vector<int> reads, lastReads;
    std::thread thread;

    Handle(FakeDeviceApi& a, std::string e, RecvCallback c, void* u)
        : api(a)
        , endpoint(std::move(e))
        , callback(c)
        , user(u)
    {
    }

    void run()
    {
        std::unique_lock<std::mutex> lock(api.lock_);
        for (;;)
        {
            api.changed_.wait(lock, [this] { return stopping || arrivals > 0; });
            // Stopping is checked first, so arrivals still pending at destruction are dropped
            // without a callback.
            if (stopping)
                return;
            // One callback runs per arrival, even if an earlier one emptied the ring: after two
            // arrivals of 3 bytes, the first callback may read 6 and the second 0. busy is set
            // under the same lock as the decrement, so settle() cannot slip in between and see the
            // handle idle.
            --arrivals;
            busy = true;
            reads.clear();
            // The callback calls receive(), which takes this same non-recursive mutex, so holding
            // it here would deadlock.
            lock.unlock();
            callback(*this, user);
            lock.lock();
            lastReads = reads;
            busy = false;
            api.changed_.notify_all();
        }
    }

    // Never waits for data. With 5 bytes in the ring and max 3, successive calls return 3, 2 and
    // 0, and the zero is recorded in reads as well.
    int receive(std::uint8_t* out, std::size_t max) override
    {
        const std::lock_guard<std::mutex> lock(api.lock_);
        const auto n = std::min(max, ring.size());
        std::copy_n(ring.begin(), n, out);
        ring.erase(ring.begin(), ring.begin() + static_cast<std::ptrdiff_t>(n));
        reads.push_back(static_cast<int>(n));
        return static_cast<int>(n);
    }

    bool setEventMask(unsigned mask) override
    {
        const std::lock_guard<std::mutex> lock(api.lock_);
        // Kept per api, not per handle: the latest mask set through any handle wins.
        api.mask_ = mask;
        return true;
    }

    // Unregisters under the lock so that arrive() cannot reach a dying handle, then joins without
    // it, because the thread needs the lock to see stopping. A callback in progress is waited for,
    // so a handle must not be destroyed from its own callback.
    ~Handle() override
    {
        {
            const std::lock_guard<std::mutex> lock(api.lock_);
            stopping = true;
            const auto self = std::find(api.handles_.begin(), api.handles_.end(), this);
            if (self != api.handles_.end())
                api.handles_.erase(self);
        }
        api.changed_.notify_all();
        if (thread.joinable())
            thread.join();
    }
};

FakeDeviceApi::~FakeDeviceApi() = default;

std::unique_ptr<DeviceHandle> FakeDeviceApi::open(const std::string& endpoint, RecvCallback callback, void* user)
{
    auto handle = std::make_unique<Handle>(*this, endpoint, callback, user);
    {
        const std::lock_guard<std::mutex> lock(lock_);
        // On refusal the inner scope releases the lock before the handle is destroyed; its
        // destructor locks the same mutex. Refused opens are not counted.
        if (present_.count(endpoint) == 0 || refused_.count(endpoint) != 0)
            return nullptr;
        ++opens_[endpoint];
        handles_.push_back(handle.get());
    }
    // An arrival between registration and this start is not lost: run() tests the counter before
    // it first sleeps.
    handle->thread = std::thread([h = handle.get()] { h->run(); });
    return handle;
}

void FakeDeviceApi::plug(const std::string& endpoint)
{
    const std::lock_guard<std::mutex> lock(lock_);
    present_.insert(endpoint);
}

void FakeDeviceApi::refuse(const std::string& endpoint)
{
    const std::lock_guard<std::mutex> lock(lock_);
    refused_.insert(endpoint);
}

// With no open handle for the endpoint the bytes are discarded. An empty vector still counts as an
// arrival and causes a callback.
void FakeDeviceApi::arrive(const std::string& endpoint, const std::vector<std::uint8_t>& bytes)
{
    {
        const std::lock_guard<std::mutex> lock(lock_);
        for (auto* handle : handles_)
        {
            if (handle->endpoint != endpoint)
                continue;
            handle->ring.insert(handle->ring.end(), bytes.begin(), bytes.end());
            ++handle->arrivals;
        }
    }
    changed_.notify_all();
}

// Returns at once if the endpoint has no handle, and gives up silently after ten seconds, so a
// stuck callback shows only in the caller's later checks.
void FakeDeviceApi::settle(const std::string& endpoint)
{
    std::unique_lock<std::mutex> lock(lock_);
    changed_.wait_for(lock, std::chrono::seconds(10),
                      [&]
                      {
                          return std::none_of(handles_.begin(), handles_.end(),
                                              [&](const Handle* h)
                                              { return h->endpoint == endpoint && (h->arrivals > 0 || h->busy); });
                      });
}

int FakeDeviceApi::openHandles() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return static_cast<int>(handles_.size());
}

int FakeDeviceApi::opensOf(const std::string& endpoint) const
{
    const std::lock_guard<std::mutex> lock(lock_);
    const auto found = opens_.find(endpoint);
    return found == opens_.end() ? 0 : found->second;
}

unsigned FakeDeviceApi::lastEventMask() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return mask_;
}

std::vector<int> FakeDeviceApi::lastCallbackReads(const std::string& endpoint) const
{
    const std::lock_guard<std::mutex> lock(lock_);
    for (const auto* handle : handles_)
        if (handle->endpoint == endpoint)
            return handle->lastReads;
    return {};
}

bool RecordingSequencer::createPort()
{
    const std::lock_guard<std::mutex> lock(lock_);
    // Counts changes from no port to a port; creating one that already exists adds nothing.
    if (!port_)
        ++created_;
    port_ = true;
    return true;
}

void RecordingSequencer::deletePort()
{
    const std::lock_guard<std::mutex> lock(lock_);
    port_ = false;
}

void RecordingSequencer::send(snd_seq_event_t& event)
{
    // fetch_add() returns the count before this sender, so anything but zero means another is
    // still inside. The flag is never cleared.
    if (inside_.fetch_add(1) != 0)
        overlapped_ = true;
    // Long enough that unserialised senders would meet here.
    std::this_thread::sleep_for(std::chrono::microseconds(200));

    // Fields that do not apply to the event type stay at -1, so they differ from a real channel or
    // note 0.
    Event recorded{event.type, -1, -1, -1, {}};
    if (event.type == SND_SEQ_EVENT_NOTEON || event.type == SND_SEQ_EVENT_NOTEOFF)
    {
        recorded.channel = event.data.note.channel;
        recorded.note = event.data.note.note;
        recorded.velocity = event.data.note.velocity;
    }
    else if (event.type == SND_SEQ_EVENT_SYSEX)
    {
        const auto* data = static_cast<const std::uint8_t*>(event.data.ext.ptr);
        recorded.sysex.assign(data, data + event.data.ext.len);
    }
    {
        // Locked only for the append: a lock around the whole call would serialise the senders
        // itself and hide the overlap being looked for.
        const std::lock_guard<std::mutex> lock(lock_);
        events_.push_back(std::move(recorded));
    }
    inside_.fetch_sub(1);
}

bool RecordingSequencer::hasPort() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return port_;
}

int RecordingSequencer::portsCreated() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return created_;
}

std::vector<Event> RecordingSequencer::events() const
{
    const std::lock_guard<std::mutex> lock(lock_);
    return events_;
}
} // namespace kpm::mididriver::test
