#pragma once

namespace qvf::test
{
/** Counts the heap allocations and frees made on the constructing thread while it lives, to prove
    that code meant for the audio thread touches the heap only where it is allowed to.

    Every allocation path is seen: malloc, calloc, realloc and the aligned forms (JUCE's buffers
    use these) and operator new, which reaches the heap through malloc. Other threads are never
    counted. Counters may nest; each counts from its own construction. Linking this file into a
    test binary installs the hook for the whole binary; without an armed counter it only forwards. */
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    /** Allocations (including reallocations) made on this thread since construction. */
    long getAllocations() const noexcept;
    /** Frees of non-null pointers made on this thread since construction. */
    long getFrees() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    long allocationsAtStart, freesAtStart;
};
} // namespace qvf::test
