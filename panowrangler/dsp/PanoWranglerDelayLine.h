#pragma once

#include "qvf_core/ZeroedPageBuffer.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** One channel of delay storage: a cleared ring of a power-of-two length, so positions wrap with a
    mask. The engine holds it as PanoWrangler::DelayLine.

    Constructed (allocating) on the message thread; afterwards it neither allocates nor locks. The
    storage is fresh pages from the system, so it costs nothing until written. */
class PanoWranglerDelayLine
{
public:
    /** length: a power of two. */
    explicit PanoWranglerDelayLine (int length);

    int getLength() const noexcept { return storage.getNumSamples(); }

    /** The length minus 1: a position masked with it stays in the ring. */
    int getMask() const noexcept { return mask; }

    const float* getSamples() const noexcept { return storage.getSamples(); }

private:
    qvf::ZeroedPageBuffer storage;
    int mask;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerDelayLine)
};
