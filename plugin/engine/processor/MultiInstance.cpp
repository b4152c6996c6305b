/*
 * Starts the process-wide services for the first registered listener, ends them after the last,
 * and passes events to the listeners. Add creates the singleton before it records the listener;
 * Remove takes the listener out first and tears down afterwards. Where both locks are needed,
 * these two take _lockInstanceAddRemove before _lockListeners. Hot-plug and device-info events
 * reach the whole set through SendMIEvent, while a control request goes to _current alone. Rate,
 * block size and position pass straight to HostState and need no singleton.
 */
#include "MultiInstance.h"

#include "FlyWeight.h"
#include "GlobalData.h"
#include "InstanceData.h"
#include "KErrorLog.h"
#include "KpmJuce_CombiXml.h"
#include "hosting/DspLoader.h"

#include <algorithm>

juce::CriticalSection MultiInstance::_lockInstanceAddRemove;
juce::CriticalSection MultiInstance::_lockListeners;
std::atomic<MultiInstance*> MultiInstance::_singletonInstance{nullptr};
std::vector<MultiInstanceListener*>* MultiInstance::_plugins = nullptr;
std::atomic<MultiInstanceListener*> MultiInstance::_current{nullptr};

namespace
{
const char* const catalogNode = "Catalog";
}

// Runs inside getInstance, so _singletonInstance is still null until it returns. A device event
// that arrives meanwhile finds getVendorIO null and isConnected false.
MultiInstance::MultiInstance()
{
    KErrorLog::open();

    // Each new singleton resets the shared host state: block size 0, 44100 Hz, tempo 0 and time
    // signature 0/0 hold until an instance reports its own values.
    setBlockSize(0);
    setSampleRate(44100.0);
    HostPosition zero;
    zero.bpm = 0.0;
    zero.timeSigNumerator = 0;
    zero.timeSigDenominator = 0;
    setPosition(zero);

    DspLoader::getInstance();
    FlyWeight::getInstance();
    InstanceData::getInstance();
    GlobalData::getInstance();
    // The device services open the interface's I/O before their watcher can
    // report a change to it, and end the watcher before the I/O.
    devices = std::make_unique<DeviceServices>(*this);
    liveDevices = devices.get();

    // The outcome is remembered so that the destructor releases the node only if it was really
    // retained.
    if (auto* cache = FlyWeight::getInstance())
        catalogRetained = cache->getAndRetainNode(catalogNode) != nullptr;
}

MultiInstance::~MultiInstance()
{
    liveDevices = nullptr;
    devices.reset();

    if (catalogRetained)
        if (auto* cache = FlyWeight::getInstance())
            cache->releaseNode(catalogNode);

    // After the XML helper, the singletons go in the reverse of the order they were started in.
    // The error log closes last, so it is still open while the others shut down.
    KpmJuce_CombiXml::deleteInstance();
    GlobalData::deleteInstance();
    InstanceData::deleteInstance();
    FlyWeight::deleteInstance();
    DspLoader::deleteInstance();
    KErrorLog::close();
}

MultiInstance* MultiInstance::getInstance()
{
    const juce::ScopedLock sl(_lockInstanceAddRemove);
    // Tested under the lock, so two threads that arrive together still construct one object.
    if (_singletonInstance.load() == nullptr)
        _singletonInstance.store(new MultiInstance());
    return _singletonInstance.load();
}

void MultiInstance::deleteInstance()
{
    const juce::ScopedLock sl(_lockInstanceAddRemove);
    // The pointer is emptied before the destructor runs, so exists is already false during the
    // teardown. A second call deletes null, which does nothing.
    delete _singletonInstance.exchange(nullptr);
}

bool MultiInstance::exists() { return _singletonInstance.load() != nullptr; }

void MultiInstance::Add(MultiInstanceListener* listener)
{
    if (listener == nullptr)
        return;
    const juce::ScopedLock sl(_lockInstanceAddRemove);
    // The lock is re-entrant, so getInstance can take it again. Holding it to the end of Add keeps
    // a Remove on another thread from ending the services before this listener is in the set.
    getInstance();

    const juce::ScopedLock sets(_lockListeners);
    if (_plugins == nullptr)
        _plugins = new std::vector<MultiInstanceListener*>();
    // The first listener becomes the current one and later ones do not displace it. After the
    // current one has left, the next to register takes its place, even if older listeners remain.
    if (_current == nullptr)
        _current = listener;
    // Kept sorted by address, as a set.
    auto at = std::lower_bound(_plugins->begin(), _plugins->end(), listener);
    if (at == _plugins->end() || *at != listener)
        _plugins->insert(at, listener);
}

void MultiInstance::Remove(MultiInstanceListener* listener)
{
    // The set is changed under its own lock only, so a listener may leave
    // from inside a delivery; the services end under the other lock,
    // unless an instance registered again in between.
    bool last = false;
    {
        const juce::ScopedLock sets(_lockListeners);
        if (_plugins == nullptr)
            return;
        // No successor is chosen here. Control requests are dropped until Add or
        // miEvCurrentChanged names a new current listener.
        if (_current == listener)
            _current = nullptr;
        _plugins->erase(std::remove(_plugins->begin(), _plugins->end(), listener), _plugins->end());
        if (_plugins->empty())
        {
            _current = nullptr;
            delete _plugins;
            _plugins = nullptr;
            last = true;
        }
    }
    if (!last)
        return;
    const juce::ScopedLock sl(_lockInstanceAddRemove);
    bool empty;
    {
        const juce::ScopedLock sets(_lockListeners);
        empty = _plugins == nullptr;
    }
    if (empty)
        deleteInstance();
}

bool MultiInstance::isCurrent(MultiInstanceListener* listener)
{
    // Without the lock: an instance asks while it initialises, and a delivery
    // made under the lock may wait for that initialisation.
    return listener != nullptr && listener == _current.load();
}

int MultiInstance::numRegistered()
{
    const juce::ScopedLock sets(_lockListeners);
    return _plugins != nullptr ? static_cast<int>(_plugins->size()) : 0;
}

void MultiInstance::deliver(MultiInstanceListenerEv event, MultiInstanceListener* skip, VendorIO::KPMRequest* request)
{
    // From the last listener to the first, re-reading the size after each
    // call: a listener that leaves during the walk does not disturb it.
    if (_plugins == nullptr)
        return;
    // With three listeners i starts at 3. If the third removes itself during its call, the size is
    // 2 and the next i is 2, the second listener. If two leave, the next i is 2 but the size is 1,
    // so i is cut to 1. If all leave, _plugins is null and the walk ends.
    for (size_t i = _plugins->size(); _plugins != nullptr && i > 0; --i)
    {
        if (i > _plugins->size())
            i = _plugins->size();
        if (i == 0)
            break;
        auto* listener = (*_plugins)[i - 1];
        if (listener == skip)
            continue;
        if (request != nullptr)
            listener->outerControlReceived(request);
        else
            listener->multiInstanceCallback(event, 0);
    }
}

void MultiInstance::SendMIEvent(MultiInstanceListenerEv event, MultiInstanceListener* sender)
{
    const juce::ScopedLock sets(_lockListeners);
    if (_plugins == nullptr)
        return;

    switch (event)
    {
    case miEvCurrentChanged:
        // Set before the delivery, so a listener that asks isCurrent from its callback gets the
        // new answer.
        _current = sender;
        deliver(event, sender, nullptr);
        break;
    case miEvUsbChanged:
    case miEvDevInfo:
        deliver(event, nullptr, nullptr);
        break;
    case miEvPatchList:
    case miEvBankList:
        // The sender already knows what it changed.
        deliver(event, sender, nullptr);
        break;
    case miEvControl:
        break;
    default:
        break;
    }
}

void MultiInstance::setSampleRate(double rate) { HostState::setSampleRate(rate); }
double MultiInstance::getSampleRate() { return HostState::getSampleRate(); }
void MultiInstance::setBlockSize(int frames) { HostState::setBlockSize(frames); }
int MultiInstance::getBlockSize() { return HostState::getBlockSize(); }
void MultiInstance::setPosition(const HostPosition& position) { HostState::setPosition(position); }
HostPosition MultiInstance::getPosition() { return HostState::getPosition(); }

VendorIO::VendorIONative* MultiInstance::getVendorIO()
{
    // No lock: the listeners ask from inside event deliveries.
    auto* services = _singletonInstance.load();
    auto* live = services != nullptr ? services->liveDevices.load() : nullptr;
    return live != nullptr ? live->getVendorIO() : nullptr;
}

bool MultiInstance::isConnected()
{
    auto* services = _singletonInstance.load();
    auto* live = services != nullptr ? services->liveDevices.load() : nullptr;
    return live != nullptr && live->isConnected();
}

void MultiInstance::deviceSetChanged() { SendMIEvent(miEvUsbChanged, nullptr); }

void MultiInstance::deviceInfoArrived() { SendMIEvent(miEvDevInfo, nullptr); }

void MultiInstance::controlReceived(VendorIO::KPMRequest* request)
{
    // Held through the call, so a Remove on another thread cannot return while its listener is
    // still handling the request.
    const juce::ScopedLock sets(_lockListeners);
    if (auto* current = _current.load(); current != nullptr && request != nullptr)
        current->outerControlReceived(request);
}
