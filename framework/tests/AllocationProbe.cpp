#include "AllocationProbe.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define KPM_PROBE_SANITIZER_HOOKS 1
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#else
#define KPM_PROBE_SANITIZER_HOOKS 0
#endif

namespace kpmtest
{
namespace
{
thread_local bool armed = false;
thread_local int allocations = 0;
thread_local int releases = 0;
} // namespace

// Outside the namespace so the C entry points below can reach them.
void probeCountAllocation()
{
    if (armed)
        ++allocations;
}

void probeCountFree(const volatile void* p)
{
    if (armed && p != nullptr)
        ++releases;
}

bool AllocationProbe::available()
{
#if KPM_PROBE_SANITIZER_HOOKS
    static const bool installed =
        __sanitizer_install_malloc_and_free_hooks([](const volatile void*, size_t) { probeCountAllocation(); },
                                                  [](const volatile void* p) { probeCountFree(p); }) != 0;
    return installed;
#else
    return true;
#endif
}

void AllocationProbe::arm()
{
    available();
    allocations = 0;
    releases = 0;
    freed = 0;
    armed = true;
}

int AllocationProbe::disarm()
{
    armed = false;
    freed = releases;
    return allocations;
}
} // namespace kpmtest

#if !KPM_PROBE_SANITIZER_HOOKS
// The program's allocator entry points: every allocation of the process,
// the bundles' included, reaches the C library through these. glibc exports
// its own implementations under these names for exactly this use.
extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);
extern "C" void __libc_free(void*);

extern "C" void* malloc(size_t size)
{
    kpmtest::probeCountAllocation();
    return __libc_malloc(size);
}

extern "C" void* calloc(size_t count, size_t size)
{
    kpmtest::probeCountAllocation();
    return __libc_calloc(count, size);
}

extern "C" void* realloc(void* p, size_t size)
{
    kpmtest::probeCountAllocation();
    return __libc_realloc(p, size);
}

extern "C" void free(void* p)
{
    kpmtest::probeCountFree(p);
    __libc_free(p);
}
#endif
