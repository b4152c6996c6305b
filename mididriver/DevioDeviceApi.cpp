// The device API over the device layer's endpoints: each handle is the
// vendor API's handle on the one endpoint it was opened for (not the first
// the folder lists), so two interfaces give two handles with their own bytes.
#include "Driver.h"

#include "DVVSAPI.h"
#include "DevioEndpoints.h"

#include <atomic>

namespace kpm::mididriver
{
namespace
{
class VendorHandle final : public DeviceHandle
{
public:
    VendorHandle(RecvCallback callback, void* user)
        : callback_(callback)
        , user_(user)
    {
    }

    bool open(const std::string& endpoint)
    {
        void* opened = DVVSAPI_create_at(endpoint.c_str(), &VendorHandle::arrived, this);
        if (opened == nullptr)
            return false;
        api_.store(opened);
        return true;
    }

    // Stops the vendor handle's reader thread and waits for it.
    ~VendorHandle() override { DVVSAPI_destroy(api_.load()); }

    int receive(std::uint8_t* out, std::size_t max) override
    {
        std::size_t length = max;
        const int error = DVVSAPI_recv_sysex(api_.load(), &length, out);
        return error != 0 ? error : static_cast<int>(length);
    }

    bool setEventMask(unsigned mask) override { return DVVSAPI_set_event_mask(api_.load(), mask) == 0; }

private:
    // The reader thread may call back before DVVSAPI_create_at returns: the
    // vendor handle it names is the one to read from.
    static void arrived(void* api, void* user)
    {
        auto& self = *static_cast<VendorHandle*>(user);
        self.api_.store(api);
        self.callback_(self, self.user_);
    }

    RecvCallback callback_;
    void* user_;
    std::atomic<void*> api_{nullptr};
};

class DevioDeviceApi final : public DeviceApi
{
public:
    std::unique_ptr<DeviceHandle> open(const std::string& endpoint, RecvCallback callback, void* user) override
    {
        auto handle = std::make_unique<VendorHandle>(callback, user);
        if (!handle->open(endpoint))
            return nullptr;
        return handle;
    }
};
} // namespace

std::unique_ptr<DeviceApi> makeDeviceApi(std::string&) { return std::make_unique<DevioDeviceApi>(); }

std::string endpointFolder() { return devio::endpointFolder(); }

bool isEndpointName(const std::string& name) { return devio::isDeviceEndpointName(name); }
} // namespace kpm::mididriver
