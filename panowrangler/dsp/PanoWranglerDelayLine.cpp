#include "panowrangler/dsp/PanoWranglerDelayLine.h"

PanoWranglerDelayLine::PanoWranglerDelayLine (int length)
    : storage (length),
      mask (length - 1)
{
    jassert (length > 0 && juce::isPowerOfTwo (length)); // positions wrap with a mask
}
