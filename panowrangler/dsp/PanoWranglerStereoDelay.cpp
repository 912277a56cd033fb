/*
 * Lays two equal delay lines over one caller-owned block and returns either channel's samples by
 * index.
 */
#include "panowrangler/dsp/PanoWranglerStereoDelay.h"

// Right begins lengthPerChannel samples after left, so storage must hold twice that many.
PanoWranglerStereoDelay::PanoWranglerStereoDelay (float* storage, int lengthPerChannel)
    : left (storage, lengthPerChannel),
      right (storage + lengthPerChannel, lengthPerChannel)
{
}

const float* PanoWranglerStereoDelay::getChannel (int channel) const noexcept
{
    jassert (channel == 0 || channel == 1); // a stereo ring has two channels
    return channel == 0 ? left.getSamples() : right.getSamples();
}
