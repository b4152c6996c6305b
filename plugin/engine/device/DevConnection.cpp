#include "DevConnection.h"

#include "DevioEndpoints.h"

DevConnection::DevConnection(DevConnectionListener* listener)
    : juce::Thread("kpm mac notification thread")
    , listener_(listener)
    , watcher_(std::make_unique<kpm::devio::EndpointWatcher>(kpm::devio::endpointFolder()))
{
    // The interfaces already attached are counted before anyone asks.
    present_.store(watcher_->presentCount());
    startThread();
}

DevConnection::~DevConnection()
{
    watcher_->stop();
    stopThread(2000);
}

void DevConnection::detected()
{
    if (listener_ != nullptr)
        listener_->devChanged();
}

void DevConnection::run()
{
    while (!threadShouldExit() && watcher_->waitForChange())
    {
        present_.store(watcher_->presentCount());
        detected();
    }
}
