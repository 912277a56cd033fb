#include "qvf_plugin/interthread/AudioStream.h"

#include <cstring>
#include <limits>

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

AudioStream::AudioStream (const juce::String& streamName)
    : name (streamName),
      buffer ((size_t) capacity * 2, true)
{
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

    const auto pieceLength = getMaxSamplesPerRecord (block.getNumChannels());
    auto start = 0;

    do
    {
        const auto length = juce::jmin (pieceLength, numSamples - start);

        // Once a piece finds no room the rest of the block would arrive with a gap: dropped.
        if (! pushRecord (block, start, length))
            return false;

        start += length;
    } while (start < numSamples);

    return true;
}

bool AudioStream::pushRecord (const juce::AudioBuffer<float>& block, int startSample, int numSamples) noexcept
{
    const auto numChannels = block.getNumChannels();
    const auto bytes = recordBytes (numChannels, numSamples);

    if (bytes > fifo.getFreeSpace())
        return false;

    auto* record = buffer.get() + writePosition (fifo, bytes);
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
    return fifo.getNumReady() > 0;
}

int AudioStream::getNumBytesWaiting() const noexcept
{
    return fifo.getNumReady();
}

AudioStream::Record AudioStream::readRecord() const noexcept
{
    jassert (isRecordWaiting()); // reading an empty ring would return stale bytes

    const auto* record = buffer.get() + readPosition (fifo);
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
    fifo.finishedRead (bytes);
    return bytes;
}
} // namespace qvf
