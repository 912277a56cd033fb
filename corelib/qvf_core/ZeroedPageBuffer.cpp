/*
 * Maps fresh anonymous private pages for the samples and unmaps them on destruction; a length of 0
 * or less maps nothing and leaves the pointer null.
 */
#include "qvf_core/ZeroedPageBuffer.h"

#include <juce_events/juce_events.h>

#include <new>

#include <sys/mman.h>

namespace qvf
{
ZeroedPageBuffer::ZeroedPageBuffer (int length)
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (length <= 0)
        return;

    // Worked in size_t so a long length cannot overflow int: 48000 samples give 192000 bytes.
    const auto bytes = static_cast<std::size_t> (length) * sizeof (float);
    void* const pages = mmap (nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (pages == MAP_FAILED)
        throw std::bad_alloc();

    samples = static_cast<float*> (pages);
    numSamples = length;
    mappedBytes = bytes;
}

ZeroedPageBuffer::~ZeroedPageBuffer()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (samples != nullptr)
        munmap (samples, mappedBytes);
}
} // namespace qvf
