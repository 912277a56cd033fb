#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** One channel of delay storage: a ring of a power-of-two length, so positions wrap with a mask.
    The engine holds it as PanoWrangler::DelayLine.

    A view: the samples belong to whoever made the line (the engine's one storage of fresh pages),
    which hands them over cleared and outlives the line. Constructed on the message thread; it
    allocates nothing and takes no lock, then or afterwards. */
class PanoWranglerDelayLine
{
public:
    /** Lines start on this many bytes, so that vector loads of a whole line stay aligned. */
    static constexpr int alignmentBytes = 64;

    /** samples: length cleared samples starting on alignmentBytes. length: a power of two. */
    PanoWranglerDelayLine (float* samples, int length);

    int getLength() const noexcept { return length; }

    /** The length minus 1: a position masked with it stays in the ring. */
    int getMask() const noexcept { return mask; }

    const float* getSamples() const noexcept { return samples; }

private:
    float* samples;
    int length;
    int mask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerDelayLine)
};
