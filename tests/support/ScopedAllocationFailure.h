#pragma once

#include <cstddef>

namespace qvf::test
{
/** A process short of memory, on the constructing thread while it lives: every heap allocation of
    at least the given size there fails, as the C allocator fails, so malloc and its kin give null
    and operator new and JUCE's heap blocks throw std::bad_alloc. Smaller allocations and other
    threads go on as before.

    It arms the allocation hook of AllocationCounter (defined beside it, in AllocationCounter.cpp),
    and so works only where the tests replace the C allocator: not under a sanitizer, which owns
    it (isAvailable says which). Scopes may nest; the innermost size holds. */
class ScopedAllocationFailure
{
public:
    explicit ScopedAllocationFailure (std::size_t fromBytes) noexcept;
    ~ScopedAllocationFailure();

    /** Whether allocations can be made to fail in this build. */
    static bool isAvailable() noexcept;

    ScopedAllocationFailure (const ScopedAllocationFailure&) = delete;
    ScopedAllocationFailure& operator= (const ScopedAllocationFailure&) = delete;

private:
    std::size_t previous;
};
} // namespace qvf::test
