// The hook sits below operator new, at the C allocator, because JUCE's HeapBlock (and so every
// AudioBuffer) allocates with malloc directly. Two ways in:
//  - under a sanitizer, which owns malloc, through its public allocation hooks;
//  - otherwise by replacing glibc's malloc family in the test binary and forwarding to glibc's own
//    implementation (glibc documents this replacement).
#include "support/AllocationCounter.h"
#include "support/ScopedAllocationFailure.h"

#include <cerrno>
#include <cstddef>
#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QVF_ALLOCATION_HOOKS_FROM_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define QVF_ALLOCATION_HOOKS_FROM_SANITIZER 1
#endif
#endif

#ifndef QVF_ALLOCATION_HOOKS_FROM_SANITIZER
#define QVF_ALLOCATION_HOOKS_FROM_SANITIZER 0
#endif

namespace
{
// Initial-exec TLS: reading these never allocates, so the hook cannot recurse.
__attribute__ ((tls_model ("initial-exec"))) thread_local int armedCounters = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long allocations = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long frees = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long long liveBytes = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local long long peakBytes = 0;
__attribute__ ((tls_model ("initial-exec"))) thread_local std::size_t failingFromBytes = 0; // 0: none fail

/** Whether an allocation of this size is to fail as an exhausted heap's would (errno set). */
[[maybe_unused]] bool mustFail (std::size_t size) noexcept
{
    if (failingFromBytes == 0 || size < failingFromBytes)
        return false;

    errno = ENOMEM;
    return true;
}

std::size_t allocatedSize (const volatile void* pointer) noexcept;

void noteBytes (long long change) noexcept
{
    liveBytes += change;
    peakBytes = liveBytes > peakBytes ? liveBytes : peakBytes;
}

void noteAllocation (const volatile void* pointer) noexcept
{
    if (armedCounters > 0)
    {
        ++allocations;

        if (pointer != nullptr)
            noteBytes ((long long) allocatedSize (pointer));
    }
}

/** Before the block goes back: its size is still known. */
void noteRelease (const volatile void* pointer) noexcept
{
    if (armedCounters > 0 && pointer != nullptr)
        noteBytes (-(long long) allocatedSize (pointer));
}

void noteFree (const volatile void* pointer) noexcept
{
    if (armedCounters > 0 && pointer != nullptr)
    {
        ++frees;
        noteRelease (pointer);
    }
}
} // namespace

#if QVF_ALLOCATION_HOOKS_FROM_SANITIZER

extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*mallocHook) (const volatile void*, std::size_t),
                                                          void (*freeHook) (const volatile void*));
extern "C" std::size_t __sanitizer_get_allocated_size (const volatile void* pointer);

namespace
{
std::size_t allocatedSize (const volatile void* pointer) noexcept { return __sanitizer_get_allocated_size (pointer); }
void onSanitizerMalloc (const volatile void* pointer, std::size_t) { noteAllocation (pointer); }
void onSanitizerFree (const volatile void* pointer) { noteFree (pointer); }

const bool hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onSanitizerMalloc, onSanitizerFree) != 0;
} // namespace

#else

#if ! defined(__GLIBC__)
#error "AllocationCounter needs glibc or a sanitizer runtime"
#endif

#include <malloc.h>

namespace
{
std::size_t allocatedSize (const volatile void* pointer) noexcept { return malloc_usable_size (const_cast<void*> (pointer)); }
} // namespace

extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
    void __libc_free (void*);

// Exported so that shared libraries (libstdc++'s operator new among them) bind to these too.
#define QVF_EXPORTED __attribute__ ((visibility ("default")))

    QVF_EXPORTED void* malloc (std::size_t size) noexcept
    {
        if (mustFail (size))
            return nullptr;

        void* result = __libc_malloc (size);
        noteAllocation (result);
        return result;
    }

    QVF_EXPORTED void* calloc (std::size_t count, std::size_t size) noexcept
    {
        if (size != 0 && mustFail (count > (std::size_t) -1 / size ? (std::size_t) -1 : count * size))
            return nullptr;

        void* result = __libc_calloc (count, size);
        noteAllocation (result);
        return result;
    }

    QVF_EXPORTED void* realloc (void* pointer, std::size_t size) noexcept
    {
        if (mustFail (size))
            return nullptr; // the old block stays, as a failed realloc leaves it

        noteRelease (pointer);
        void* result = __libc_realloc (pointer, size);
        noteAllocation (result);
        return result;
    }

    QVF_EXPORTED void free (void* pointer) noexcept
    {
        noteFree (pointer);
        __libc_free (pointer);
    }

    QVF_EXPORTED void* memalign (std::size_t alignment, std::size_t size) noexcept
    {
        if (mustFail (size))
            return nullptr;

        void* result = __libc_memalign (alignment, size);
        noteAllocation (result);
        return result;
    }

    QVF_EXPORTED void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        if (mustFail (size))
            return nullptr;

        void* result = __libc_memalign (alignment, size);
        noteAllocation (result);
        return result;
    }

    QVF_EXPORTED int posix_memalign (void** result, std::size_t alignment, std::size_t size) noexcept
    {
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return EINVAL;

        if (mustFail (size))
            return ENOMEM;

        void* pointer = __libc_memalign (alignment, size);
        noteAllocation (pointer);

        if (pointer == nullptr)
            return ENOMEM;

        *result = pointer;
        return 0;
    }
} // extern "C"

#endif

namespace qvf::test
{
AllocationCounter::AllocationCounter()
    : allocationsAtStart (allocations),
      freesAtStart (frees),
      bytesAtStart (liveBytes),
      peakBeforeStart (peakBytes)
{
    peakBytes = liveBytes;
    ++armedCounters;
}

AllocationCounter::~AllocationCounter()
{
    --armedCounters;

    // An enclosing counter's peak includes this one's.
    peakBytes = peakBytes > peakBeforeStart ? peakBytes : peakBeforeStart;
}

long long AllocationCounter::getPeakBytes() const noexcept
{
    return peakBytes - bytesAtStart;
}

long AllocationCounter::getAllocations() const noexcept
{
    return allocations - allocationsAtStart;
}

long AllocationCounter::getFrees() const noexcept
{
    return frees - freesAtStart;
}

//==============================================================================
ScopedAllocationFailure::ScopedAllocationFailure (std::size_t fromBytes) noexcept
    : previous (failingFromBytes)
{
    failingFromBytes = fromBytes;
}

ScopedAllocationFailure::~ScopedAllocationFailure()
{
    failingFromBytes = previous;
}

bool ScopedAllocationFailure::isAvailable() noexcept
{
    return ! QVF_ALLOCATION_HOOKS_FROM_SANITIZER;
}
} // namespace qvf::test
