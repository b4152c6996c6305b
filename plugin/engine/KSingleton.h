#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The process-wide objects are made on first use from any thread. The pointer
// is atomic so a reader that skips the lock still sees a fully built object;
// a call made from inside T's own constructor gets null instead of a second
// instance.
template <class T> class KSingletonHolder
{
public:
    static T* get()
    {
        if (auto* existing = pointer().load(std::memory_order_acquire))
            return existing;

        const juce::ScopedLock sl(lock());

        if (auto* existing = pointer().load(std::memory_order_relaxed))
            return existing;

        if (constructing())
            return nullptr;

        constructing() = true;
        const struct Reset
        {
            ~Reset() { constructing() = false; }
        } reset;

        auto* created = new T();
        pointer().store(created, std::memory_order_release);
        return created;
    }

    static void destroy()
    {
        const juce::ScopedLock sl(lock());
        delete pointer().exchange(nullptr, std::memory_order_acq_rel);
    }

private:
    static std::atomic<T*>& pointer()
    {
        static std::atomic<T*> instance{nullptr};
        return instance;
    }

    static bool& constructing()
    {
        static bool flag = false;
        return flag;
    }

    static juce::CriticalSection& lock()
    {
        static juce::CriticalSection section;
        return section;
    }
};
