#pragma once

// The device half of the process-wide services: the hot-plug watcher and the
// one device I/O object, and the coordinator's answers to them. A USB change
// reopens the same device I/O object, so the pointer that instances and the
// assignment panel hold stays good for the life of the services.
#include "DevConnection.h"
#include "VendorIO.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <memory>
#include <mutex>

// What the coordinator passes on to the instances, each on the thread named.
class DeviceEvents
{
public:
    virtual ~DeviceEvents() = default;
    // The set of attached interfaces changed; on the watcher's thread, with
    // isConnected() current and before the device I/O is reopened.
    virtual void deviceSetChanged() = 0;
    // The interface told who it is; on the message thread, as the panels that
    // listen redraw.
    virtual void deviceInfoArrived() = 0;
    // A control event from the interface; on the receive thread. The record is
    // valid during the call.
    virtual void controlReceived(VendorIO::KPMRequest* request) = 0;
};

class DeviceServices : public DevConnectionListener, public VendorIO::ListnerVendorIO, private juce::AsyncUpdater
{
public:
    // Starts the watcher, then opens the interface if one is attached.
    explicit DeviceServices(DeviceEvents& events);
    // Ends the watcher first, so no USB change reopens the device I/O while
    // it is torn down.
    ~DeviceServices() override;

    VendorIO::VendorIONative* getVendorIO() { return vendorIO_.get(); }
    // Any thread.
    bool isConnected() const;

    void devChanged() override;
    void VendorIOCallBack() override;
    void DevInfAqcuired() override;

private:
    void handleAsyncUpdate() override;

    DeviceEvents& events_;
    std::unique_ptr<VendorIO::VendorIONative> vendorIO_;
    // Held while the watcher is made: a change it reports at once waits until
    // watcher_ is set, so isConnected() answers for it.
    std::mutex starting_;
    std::unique_ptr<DevConnection> connection_;
    // What isConnected reads; the watcher's own thread reads it too, while
    // the destructor ends that thread.
    std::atomic<DevConnection*> watcher_{nullptr};
};
