#include "AllocationProbe.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*));
#endif

namespace kpmtest
{
namespace
{
thread_local bool armed = false;
thread_local int count = 0;

[[maybe_unused]] void onMalloc(const volatile void*, size_t)
{
    if (armed)
        ++count;
}

[[maybe_unused]] void onFree(const volatile void*) {}

bool installHooks()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
#else
    return false;
#endif
}
} // namespace

bool AllocationProbe::available()
{
    static const bool installed = installHooks();
    return installed;
}

void AllocationProbe::arm()
{
    available();
    count = 0;
    armed = true;
}

int AllocationProbe::disarm()
{
    armed = false;
    return count;
}
} // namespace kpmtest
