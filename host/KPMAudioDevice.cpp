/*
 * Wraps JUCE's audio devices so that opening one first stops it, waits, and then polls until the
 * new settings are in force. The manager wraps the device types, a wrapped type wraps the devices
 * it creates, and a relay in each device stands between the hardware's callbacks and the host's.
 * The audio thread and the controlling thread share the relay's target under its lock. A reopen
 * leaves the target detached, so start must follow before audio reaches the host again.
 */
#include "KPMAudioDevice.h"

#include <cstdio>

namespace
{
// The channel bits the device has: nothing above its channel count.
juce::BigInteger limitedTo(juce::BigInteger channels, int count)
{
    // With bits 0 to 3 set and a count of 2, the highest bit is 3, so two bits from bit 2 on are
    // cleared and channels 0 and 1 remain. An empty set has a highest bit of -1 and passes through
    // unchanged.
    const int highest = channels.getHighestBit();
    if (highest >= count)
        channels.setRange(count, highest + 1 - count, false);
    return channels;
}
} // namespace

// -- the device ---------------------------------------------------------------------

KPMReopenDevice::KPMReopenDevice(std::unique_ptr<juce::AudioIODevice> d, std::shared_ptr<KPMDeviceRates> r)
    : juce::AudioIODevice(d->getName(), d->getTypeName())
    , inner(std::move(d))
    , rates(std::move(r))
{
    relay.owner = this;
}

KPMReopenDevice::~KPMReopenDevice()
{
    // The relay is declared after the inner device and would be destroyed before it. Stopping and
    // then deleting the inner device here keeps it from calling a relay that is gone.
    stop();
    inner.reset();
}

juce::String KPMReopenDevice::open(const juce::BigInteger& ins, const juce::BigInteger& outs, double sampleRate,
                                   int bufferSize)
{
    return reopen(ins, outs, sampleRate, bufferSize);
}

void KPMReopenDevice::close()
{
    stop();
    inner->close();
}

void KPMReopenDevice::start(juce::AudioIODeviceCallback* callback)
{
    {
        // The target is set before the inner device starts, because the about-to-start call that
        // comes from there is passed on to it.
        const juce::ScopedLock sl(relay.lock);
        relay.target = callback;
    }
    relay.delivering = true;
    inner->start(&relay);
}

void KPMReopenDevice::stop() { stopAndWait(); }

void KPMReopenDevice::stopAndWait()
{
    juce::AudioIODeviceCallback* detached = nullptr;
    {
        // Once the lock is released no callback is still running in the target, and none can
        // begin. An inner stop that reports back finds no target and leaves the started flag set,
        // so the exchange below delivers the one stop call.
        const juce::ScopedLock sl(relay.lock);
        detached = relay.target;
        relay.target = nullptr;
    }
    if (inner->isPlaying())
    {
        inner->stop();
        for (int poll = 0; poll < stopPolls; ++poll)
        {
            juce::Thread::sleep(stopPollMs);
            if (!inner->isPlaying())
                break;
        }
    }
    // The stop reaches the callback once, after the device stopped.
    if (detached != nullptr && relay.started.exchange(false))
        detached->audioDeviceStopped();
}

juce::String KPMReopenDevice::reopen(const juce::BigInteger& ins, const juce::BigInteger& outs, double sampleRate,
                                     int bufferSize)
{
    lastError.clear();
    relay.delivering = false;
    stopAndWait();

    const auto inputs = limitedTo(ins, inner->getInputChannelNames().size());
    const auto outputs = limitedTo(outs, inner->getOutputChannelNames().size());

    // The rate is written only when its whole hertz change; the buffer size
    // always. JUCE's devices take both in one open.
    double rate = sampleRate;
    const double current = runningRate();
    if ((juce::int64)sampleRate != (juce::int64)current)
    {
        std::printf("sample rate = %lf\n", sampleRate);
        std::fflush(stdout);
    }
    else if (current > 0.0)
        rate = current;
    lastError = inner->open(inputs, outputs, rate, bufferSize);

    // The rate the device reports is stored, not the one asked for, and it is there for a later
    // device object of the same name.
    if (lastError.isEmpty() && rates != nullptr)
        (*rates)[getName()] = inner->getCurrentSampleRate();
    if (lastError.isEmpty())
    {
        bool settled = false;
        for (int poll = 0; poll < confirmPolls && !settled; ++poll)
        {
            settled = inner->getCurrentSampleRate() == sampleRate && inner->getCurrentBufferSizeSamples() == bufferSize;
            if (!settled)
                juce::Thread::sleep(confirmPollMs);
        }
        if (!settled)
            lastError = notChanged;
        // These checks run even when polling has failed, and a later text replaces an earlier one:
        // missing buffer sizes win over missing rates, and both win over settings that did not
        // change.
        if (inner->getAvailableSampleRates().isEmpty())
            lastError = noRates;
        if (inner->getAvailableBufferSizes().isEmpty())
            lastError = noSizes;
    }
    relay.delivering = true;
    return lastError;
}

double KPMReopenDevice::runningRate()
{
    if (inner->isOpen())
        return inner->getCurrentSampleRate();
    if (rates != nullptr)
        if (const auto known = rates->find(getName()); known != rates->end())
            return known->second;
    return 0.0;
}

void KPMReopenDevice::Relay::audioDeviceIOCallbackWithContext(const float* const* ins, int numIns, float* const* outs,
                                                              int numOuts, int frames,
                                                              const juce::AudioIODeviceCallbackContext& context)
{
    // The lock is held for the whole block, so stopAndWait cannot detach the target in the middle
    // of it.
    const juce::ScopedLock sl(lock);
    if (target != nullptr && delivering.load())
    {
        target->audioDeviceIOCallbackWithContext(ins, numIns, outs, numOuts, frames, context);
        return;
    }
    // Without a target the output buffers may hold old samples, so they are cleared; channels
    // without a buffer are null.
    for (int c = 0; c < numOuts; ++c)
        if (outs[c] != nullptr)
            juce::FloatVectorOperations::clear(outs[c], frames);
}

void KPMReopenDevice::Relay::audioDeviceAboutToStart(juce::AudioIODevice*)
{
    const juce::ScopedLock sl(lock);
    if (target != nullptr)
    {
        started = true;
        target->audioDeviceAboutToStart(owner);
    }
}

void KPMReopenDevice::Relay::audioDeviceStopped()
{
    // The device stopped by itself; a stop asked for has detached the target.
    const juce::ScopedLock sl(lock);
    if (target != nullptr && started.exchange(false))
        target->audioDeviceStopped();
}

void KPMReopenDevice::Relay::audioDeviceError(const juce::String& message)
{
    const juce::ScopedLock sl(lock);
    if (target != nullptr)
        target->audioDeviceError(message);
}

// -- the type -----------------------------------------------------------------------

KPMReopenDeviceType::KPMReopenDeviceType(std::unique_ptr<juce::AudioIODeviceType> t)
    : juce::AudioIODeviceType(t->getTypeName())
    , inner(std::move(t))
{
    inner->addListener(this);
}

KPMReopenDeviceType::~KPMReopenDeviceType() { inner->removeListener(this); }

int KPMReopenDeviceType::getIndexOfDevice(juce::AudioIODevice* device, bool asInput) const
{
    // The inner type knows the devices it made itself, not their wrappers, so it is asked about
    // the wrapped one.
    if (auto* reopening = dynamic_cast<KPMReopenDevice*>(device))
        device = &reopening->getInner();
    return inner->getIndexOfDevice(device, asInput);
}

juce::AudioIODevice* KPMReopenDeviceType::createDevice(const juce::String& outputName, const juce::String& inputName)
{
    std::unique_ptr<juce::AudioIODevice> device(inner->createDevice(outputName, inputName));
    if (device == nullptr)
        return nullptr;
    // The caller owns the wrapper, and the rate map is shared with the other devices of this type.
    return new KPMReopenDevice(std::move(device), rates);
}

// -- the manager --------------------------------------------------------------------

void KPMAudioDeviceManager::createAudioDeviceTypes(juce::OwnedArray<juce::AudioIODeviceType>& types)
{
    juce::OwnedArray<juce::AudioIODeviceType> framework;
    juce::AudioDeviceManager::createAudioDeviceTypes(framework);
    while (!framework.isEmpty())
        types.add(new KPMReopenDeviceType(std::unique_ptr<juce::AudioIODeviceType>(framework.removeAndReturn(0))));
}
