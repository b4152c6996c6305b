#pragma once

#include <pthread.h>

// The recursive lock every module holds while it processes a block and while
// a parameter or program is set: setProgram re-enters it through setParameter.
// It inherits priority, so a message thread holding it briefly runs at the
// audio thread's priority while the audio thread waits.
class CriticalSection
{
public:
    CriticalSection()
    {
        pthread_mutexattr_t attr;
        pthread_mutexattr_init(&attr);
        pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
        pthread_mutex_init(&mutex, &attr);
        pthread_mutexattr_destroy(&attr);
    }
    ~CriticalSection() { pthread_mutex_destroy(&mutex); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;

    void lock() { pthread_mutex_lock(&mutex); }
    void unlock() { pthread_mutex_unlock(&mutex); }

private:
    pthread_mutex_t mutex;
};

class ScopedCriticalSection
{
public:
    explicit ScopedCriticalSection(CriticalSection& cs)
        : section(cs)
    {
        section.lock();
    }
    ~ScopedCriticalSection() { section.unlock(); }
    ScopedCriticalSection(const ScopedCriticalSection&) = delete;
    ScopedCriticalSection& operator=(const ScopedCriticalSection&) = delete;

private:
    CriticalSection& section;
};
