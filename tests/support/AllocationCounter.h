#pragma once

namespace qvf::test
{
/** Counts the heap allocations and frees made on the constructing thread while it lives, to prove
    that code meant for the audio thread touches the heap only where it is allowed to, and the
    most memory they held at once, to bound what a reader of outside input takes.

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

    /** The most heap memory that allocations on this thread since construction held at once
        (what they took less what this thread gave back, at its highest), in bytes as the
        allocator hands them out. */
    long long getPeakBytes() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;

private:
    long allocationsAtStart, freesAtStart;
    long long bytesAtStart, peakBeforeStart;
};
} // namespace qvf::test
