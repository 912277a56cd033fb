#pragma once

#include "panowrangler/dsp/PanoWranglerDelayLine.h"

/** A two-channel delay ring: left and right storage of one power-of-two length, cleared. The
    engine holds one as PanoWrangler::StereoDelay (8 192 samples per channel); the dimension
    expander keeps its ring in one too.

    A view, as its lines are: the left channel's samples, then the right's, in storage its maker
    owns. Constructed on the message thread; it allocates nothing and takes no lock. */
class PanoWranglerStereoDelay
{
public:
    /** How many samples of storage a ring of lengthPerChannel takes. */
    static constexpr int numStorageSamplesFor (int lengthPerChannel) { return 2 * lengthPerChannel; }

    /** storage: numStorageSamplesFor (lengthPerChannel) cleared samples, aligned as a line's.
        lengthPerChannel: a power of two. */
    PanoWranglerStereoDelay (float* storage, int lengthPerChannel);

    int getLength() const noexcept { return left.getLength(); }
    int getMask() const noexcept { return left.getMask(); }

    /** Channel 0 (left) or 1 (right). */
    const float* getChannel (int channel) const noexcept;

private:
    PanoWranglerDelayLine left, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerStereoDelay)
};
