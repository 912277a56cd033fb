#include "qvf_plugin/xci/displays/ScopeHistoryBuffer.h"

namespace qvf
{
ScopeHistoryBuffer::ScopeHistoryBuffer()
{
    ring.clear();
}

void ScopeHistoryBuffer::write (const juce::AudioBuffer<float>& block, int numSamples)
{
    const juce::ScopedLock sl (lock);

    auto n = juce::jmin (numSamples, block.getNumSamples());

    if (n <= 0)
        return;

    // Only the newest samples of a block longer than the ring survive the write anyway.
    const auto skipped = juce::jmax (0, n - length);
    n -= skipped;

    const auto first = juce::jmin (n, length - writePosition);
    const auto rest = n - first;

    // copyFrom keeps the clear flags: a cleared block writes zeros, and none at all while the ring
    // itself is still clear.
    for (int channel = 0; channel < juce::jmin (numChannels, block.getNumChannels()); ++channel)
    {
        ring.copyFrom (channel, writePosition, block, channel, skipped, first);

        if (rest > 0)
            ring.copyFrom (channel, 0, block, channel, skipped + first, rest);
    }

    writePosition = (writePosition + n) % length;
}

juce::AudioBuffer<float> ScopeHistoryBuffer::snapshot() const
{
    const juce::ScopedLock sl (lock);

    juce::AudioBuffer<float> result (numChannels, length);
    const auto older = length - writePosition;

    for (int channel = 0; channel < numChannels; ++channel)
    {
        result.copyFrom (channel, 0, ring, channel, writePosition, older);

        if (writePosition > 0)
            result.copyFrom (channel, older, ring, channel, 0, writePosition);
    }

    return result;
}

int ScopeHistoryBuffer::getWritePosition() const
{
    const juce::ScopedLock sl (lock);
    return writePosition;
}
} // namespace qvf
