#include "panowrangler/dsp/PanoWranglerDelayLine.h"

PanoWranglerDelayLine::PanoWranglerDelayLine (int length)
    : mask (length - 1)
{
    jassert (length > 0 && juce::isPowerOfTwo (length)); // positions wrap with a mask

    // Allocated cleared (calloc) rather than allocated and then cleared: the system hands over
    // fresh pages already zero, so an instance pays no page for storage that nothing has written.
    storage.setSize (1, length, false, true);
}
