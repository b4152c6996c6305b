#pragma once

// The process-wide services that every plug-in instance of the process
// shares: the module loader, the image cache, the settings, the error log,
// the interfaces' device I/O and hot-plug watcher, and the host's rate, block
// size and position as last seen by any instance. The first registered
// instance starts them, the last one to leave ends them.
#include "device/DeviceServices.h"
#include "hosting/HostCallback.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <vector>

enum MultiInstanceListenerEv
{
    miEvCurrentChanged = 1, // an instance became the current one
    miEvUsbChanged = 2,     // the set of attached interfaces changed
    miEvDevInfo = 3,        // an interface told who it is
    miEvPatchList = 4,      // the patch list changed
    miEvBankList = 5,       // the bank list or bank folder changed
    miEvControl = 6         // a control event from the interface
};

// One registered instance (its controller).
class MultiInstanceListener
{
public:
    virtual ~MultiInstanceListener() = default;
    virtual void multiInstanceCallback(MultiInstanceListenerEv event, int value) = 0;
    virtual void outerControlReceived(VendorIO::KPMRequest* request) = 0;
};

class MultiInstance : public DeviceEvents
{
public:
    static MultiInstance* getInstance();
    static void deleteInstance();
    // True while the services run.
    static bool exists();

    static void Add(MultiInstanceListener* listener);
    static void Remove(MultiInstanceListener* listener);
    static bool isCurrent(MultiInstanceListener* listener);
    static int numRegistered();

    // Delivered on the caller's thread. While a delivery runs, a listener
    // that is being removed on another thread waits for it to end, so no
    // listener is called after Remove has returned.
    static void SendMIEvent(MultiInstanceListenerEv event, MultiInstanceListener* sender);

    // Last values any instance set; any thread.
    static void setSampleRate(double rate);
    static double getSampleRate();
    static void setBlockSize(int frames);
    static int getBlockSize();
    // The host position is one record: readers never see half of an update.
    static void setPosition(const HostPosition& position);
    static HostPosition getPosition();

    // The device I/O (DirectCall 68) and the hot-plug state; null and false
    // while the services do not run.
    static VendorIO::VendorIONative* getVendorIO();
    static bool isConnected();

    ~MultiInstance() override;

private:
    MultiInstance();

    void deviceSetChanged() override;
    void deviceInfoArrived() override;
    void controlReceived(VendorIO::KPMRequest* request) override;

    static void deliver(MultiInstanceListenerEv event, MultiInstanceListener* skip, VendorIO::KPMRequest* request);

    std::unique_ptr<DeviceServices> devices;
    // What other threads read: set once the device services run, cleared
    // before they end.
    std::atomic<DeviceServices*> liveDevices{nullptr};
    bool catalogRetained = false;

    // Guards creation, deletion and registration.
    static juce::CriticalSection _lockInstanceAddRemove;
    // Guards the listener set and every walk over it. Never held while the
    // services are torn down, so a device thread that delivers an event
    // cannot block the teardown that waits for it.
    static juce::CriticalSection _lockListeners;
    static std::atomic<MultiInstance*> _singletonInstance;
    static std::vector<MultiInstanceListener*>* _plugins;
    // Changed under _lockListeners; read without it by isCurrent.
    static std::atomic<MultiInstanceListener*> _current;

    JUCE_DECLARE_NON_COPYABLE(MultiInstance)
};
