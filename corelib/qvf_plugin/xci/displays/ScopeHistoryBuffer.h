#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qvf
{
/** The most recent stereo samples of a stream, for scopes that draw a whole window of history at
    each paint: a ring of two channels by 9000 samples that blocks are appended to and that hands
    out a copy in time order.

    Any thread: write and snapshot hold the ring's lock (recursive, priority-inheriting) for their
    whole run. Displays call both on the message thread. Never call either from the audio thread:
    they lock, and snapshot allocates. */
class ScopeHistoryBuffer
{
public:
    static constexpr int numChannels = 2;
    static constexpr int length = 9000;

    /** An all-zero history. */
    ScopeHistoryBuffer();

    /** Appends the first numSamples samples of each of the block's first two channels. A mono
        block fills channel 0 only; a block longer than the ring leaves its newest length samples;
        numSamples is limited to the block's own size, and 0 or less writes nothing. */
    void write (const juce::AudioBuffer<float>& block, int numSamples);

    /** The whole ring, oldest sample first: the last length samples in time order. */
    juce::AudioBuffer<float> snapshot() const;

    /** Where the next sample goes, 0 to length - 1. */
    int getWritePosition() const;

private:
    juce::CriticalSection lock;
    juce::AudioBuffer<float> ring { numChannels, length };
    int writePosition = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ScopeHistoryBuffer)
};
} // namespace qvf
