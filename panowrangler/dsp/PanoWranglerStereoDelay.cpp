#include "panowrangler/dsp/PanoWranglerStereoDelay.h"

PanoWranglerStereoDelay::PanoWranglerStereoDelay (int lengthPerChannel)
    : left (lengthPerChannel),
      right (lengthPerChannel)
{
}

const float* PanoWranglerStereoDelay::getChannel (int channel) const noexcept
{
    jassert (channel == 0 || channel == 1); // a stereo ring has two channels
    return channel == 0 ? left.getSamples() : right.getSamples();
}
