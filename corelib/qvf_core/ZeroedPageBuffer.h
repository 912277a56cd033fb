#pragma once

#include <cstddef>

namespace qvf
{
/** Float storage of a fixed length that starts cleared, taken from the system as fresh pages.
    Such pages read as zero and cost neither clearing nor a page of memory until something writes
    them. Storage from the heap does not: where the allocator hands out memory it has had back, it
    clears it there and then, touching every page (an instance built after another one was
    released pays for all of its delay memory inside its constructor). The first write to each
    page is paid on the writing thread instead: storage the audio thread will write is better
    written once before the first block.

    Built and destroyed on the message thread, or on a host's thread that holds its lock (as the
    processor builds and tears down its engine): it maps and unmaps memory. Reading and writing the
    samples take no lock and allocate nothing. */
class ZeroedPageBuffer
{
public:
    /** numSamples cleared samples; none for 0 or less. Throws std::bad_alloc when the system
        cannot map them. */
    explicit ZeroedPageBuffer (int numSamples);
    ~ZeroedPageBuffer();

    int getNumSamples() const noexcept { return numSamples; }

    float* getSamples() noexcept { return samples; }
    const float* getSamples() const noexcept { return samples; }

private:
    float* samples = nullptr;
    int numSamples = 0;
    std::size_t mappedBytes = 0;

    ZeroedPageBuffer (const ZeroedPageBuffer&) = delete;
    ZeroedPageBuffer& operator= (const ZeroedPageBuffer&) = delete;
};
} // namespace qvf
