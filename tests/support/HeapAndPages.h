#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <vector>

namespace qvf::test
{
/** Leaves freed memory full of samples where float storage of this length will likely be
    allocated next, as a released instance leaves it for the next one: the allocator then has to
    clear what it hands out. */
inline void dirtyTheHeapFor (int numFloats)
{
    const auto size = numFloats + 64;
    juce::HeapBlock<float> previous ((size_t) size);
    juce::FloatVectorOperations::fill (previous, 0.5f, size);
}

/** How many of the pages holding these bytes are in memory (written, or cleared by someone);
    -1 when the system cannot tell. */
inline int countResidentPages (const void* start, size_t bytes)
{
    const auto pageSize = (std::uintptr_t) sysconf (_SC_PAGESIZE);
    const auto first = (std::uintptr_t) start & ~(pageSize - 1);
    const auto end = (std::uintptr_t) start + bytes;
    std::vector<unsigned char> residency ((end - first + pageSize - 1) / pageSize);

    if (mincore ((void*) first, end - first, residency.data()) != 0)
        return -1;

    int resident = 0;

    for (const auto page : residency)
        resident += (page & 1) != 0 ? 1 : 0;

    return resident;
}
} // namespace qvf::test
