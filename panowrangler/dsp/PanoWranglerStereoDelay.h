#pragma once

#include "panowrangler/dsp/PanoWranglerDelayLine.h"

/** A two-channel delay ring: left and right storage of one power-of-two length, cleared. The
    engine holds one as PanoWrangler::StereoDelay (8 192 samples per channel); the dimension
    expander keeps its ring in one too.

    Constructed (allocating) on the message thread; afterwards it neither allocates nor locks. */
class PanoWranglerStereoDelay
{
public:
    /** lengthPerChannel: a power of two. */
    explicit PanoWranglerStereoDelay (int lengthPerChannel);

    int getLength() const noexcept { return left.getLength(); }
    int getMask() const noexcept { return left.getMask(); }

    /** Channel 0 (left) or 1 (right). */
    const float* getChannel (int channel) const noexcept;

private:
    PanoWranglerDelayLine left, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerStereoDelay)
};
