#include "DeviceServices.h"

DeviceServices::DeviceServices(DeviceEvents& events)
    : events_(events)
    , vendorIO_(std::make_unique<VendorIO::VendorIONative>(this))
{
    // The device I/O exists before the watcher can report a change to it.
    {
        std::lock_guard<std::mutex> lock(starting_);
        connection_ = std::make_unique<DevConnection>(this);
        watcher_.store(connection_.get());
    }
    vendorIO_->Start();
}

bool DeviceServices::isConnected() const
{
    // Set before any change is reported and cleared only after the watcher's
    // thread has ended.
    const DevConnection* watcher = watcher_.load();
    return watcher != nullptr && watcher->isConnected();
}

DeviceServices::~DeviceServices()
{
    connection_.reset();
    watcher_.store(nullptr);
    vendorIO_->Stop();
    cancelPendingUpdate();
}

void DeviceServices::devChanged()
{
    {
        std::lock_guard<std::mutex> lock(starting_);
    }
    events_.deviceSetChanged();
    vendorIO_->Stop();
    vendorIO_->Start();
}

void DeviceServices::VendorIOCallBack() { events_.controlReceived(&request); }

// On the receive thread: the listeners of this event draw, so it is handed
// to the message thread.
void DeviceServices::DevInfAqcuired() { triggerAsyncUpdate(); }

void DeviceServices::handleAsyncUpdate() { events_.deviceInfoArrived(); }
