#include "qvf_plugin/interthread/AudioStream.h"

#include <cstring>
#include <limits>
#include <thread>

namespace qvf
{
namespace
{
// AbstractFifo hands out the read and write positions through its prepare calls; a record needs
// only where it starts, since it is stored in one piece.
int writePosition (const juce::AbstractFifo& fifo, int bytes) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToWrite (bytes, start1, size1, start2, size2);
    return start1;
}

int readPosition (const juce::AbstractFifo& fifo) noexcept
{
    int start1, size1, start2, size2;
    fifo.prepareToRead (1, start1, size1, start2, size2);
    return start1;
}
} // namespace

AudioStream::Ring::Ring()
    : buffer ((size_t) capacity * 2)
{
}

AudioStream::AudioStream (const juce::String& streamName)
    : name (streamName)
{
}

void AudioStream::addReader()
{
    if (numReaders++ > 0)
        return;

    ring = std::make_unique<Ring>();
    publishedRing.store (ring.get());
}

void AudioStream::removeReader()
{
    jassert (numReaders > 0); // a reader leaves only once, after it came

    if (numReaders == 0 || --numReaders > 0)
        return;

    publishedRing.store (nullptr);
    waitUntilNoPushUsesTheOldRing();
    ring.reset();
}

void AudioStream::waitUntilNoPushUsesTheOldRing() const noexcept
{
    // Every pass is ordered against the store of null above: one that began after it loads null,
    // so only a pass under way now can hold the old ring, and it has let go once the count moves.
    // That pass copies one block at most, never waits, so this wait is as short as that copy.
    const auto passes = writerPasses.load();

    if ((passes & 1u) == 0)
        return;

    while (writerPasses.load() == passes)
        std::this_thread::yield();
}

double AudioStream::getSampleRate() const noexcept
{
    return sampleRate.load (std::memory_order_relaxed);
}

void AudioStream::setSampleRate (double newSampleRate) noexcept
{
    sampleRate.store (newSampleRate, std::memory_order_relaxed);
}

int AudioStream::recordBytes (int numChannels, int numSamples) noexcept
{
    const auto bytes = (juce::int64) headerBytes + (juce::int64) sizeof (float) * numChannels * numSamples;
    return (int) juce::jmin (bytes, (juce::int64) capacity);
}

int AudioStream::getMaxSamplesPerRecord (int numChannels) noexcept
{
    // The largest record an empty ring takes is capacity - 1 bytes.
    if (numChannels <= 0)
        return std::numeric_limits<int>::max();

    const auto fitting = (capacity - 1 - headerBytes) / ((juce::int64) sizeof (float) * numChannels);
    return (int) juce::jmax ((juce::int64) 1, fitting);
}

int AudioStream::getLastBlockLength() const noexcept
{
    return lastBlockLength.load (std::memory_order_relaxed);
}

bool AudioStream::pushBlock (const juce::AudioBuffer<float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();

    if (numSamples > 0)
        lastBlockLength.store (numSamples, std::memory_order_relaxed);

    // Odd from here to the end of the copy: the reader's side frees no ring it saw us take.
    writerPasses.fetch_add (1);
    auto* target = publishedRing.load();
    auto stored = target != nullptr;

    if (stored)
    {
        const auto pieceLength = getMaxSamplesPerRecord (block.getNumChannels());
        auto start = 0;

        do
        {
            const auto length = juce::jmin (pieceLength, numSamples - start);

            // Once a piece finds no room the rest of the block would arrive with a gap: dropped.
            stored = pushRecord (*target, block, start, length);
            start += length;
        } while (stored && start < numSamples);
    }

    writerPasses.fetch_add (1);
    return stored;
}

bool AudioStream::pushRecord (Ring& target, const juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto bytes = recordBytes (numChannels, numSamples);
    auto& fifo = target.fifo;

    if (bytes > fifo.getFreeSpace())
        return false;

    auto* record = target.buffer.get() + writePosition (fifo, bytes);
    std::memcpy (record, &numChannels, sizeof (numChannels));
    std::memcpy (record + sizeof (numChannels), &numSamples, sizeof (numSamples));

    const auto channelBytes = sizeof (float) * (size_t) numSamples;

    if (channelBytes > 0)
        for (int channel = 0; channel < numChannels; ++channel)
            std::memcpy (record + headerBytes + channelBytes * (size_t) channel,
                         block.getReadPointer (channel, startSample), channelBytes);

    // Publishing the new write position is what hands the whole record to the reader.
    fifo.finishedWrite (bytes);
    return true;
}

bool AudioStream::isRecordWaiting() const noexcept
{
    return getNumBytesWaiting() > 0;
}

int AudioStream::getNumBytesWaiting() const noexcept
{
    return ring != nullptr ? ring->fifo.getNumReady() : 0;
}

AudioStream::Record AudioStream::readRecord() const noexcept
{
    jassert (isRecordWaiting()); // reading an empty ring would return stale bytes

    const auto* record = ring->buffer.get() + readPosition (ring->fifo);
    Record r;
    std::memcpy (&r.numChannels, record, sizeof (r.numChannels));
    std::memcpy (&r.numSamples, record + sizeof (r.numChannels), sizeof (r.numSamples));

    // Records start at multiples of four bytes in a malloc'ed block, so the samples are aligned.
    r.samples = reinterpret_cast<const float*> (record + headerBytes);
    return r;
}

int AudioStream::finishRecord() noexcept
{
    const auto r = readRecord();
    const auto bytes = recordBytes (r.numChannels, r.numSamples);
    ring->fifo.finishedRead (bytes);
    return bytes;
}
} // namespace qvf
