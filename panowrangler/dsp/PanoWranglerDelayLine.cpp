#include "panowrangler/dsp/PanoWranglerDelayLine.h"

#include <cstdint>

PanoWranglerDelayLine::PanoWranglerDelayLine (float* samplesToUse, int lengthToUse)
    : samples (samplesToUse),
      length (lengthToUse),
      mask (lengthToUse - 1)
{
    // Positions wrap with a mask, and a line's maker lays it on aligned storage.
    jassert (length > 0 && juce::isPowerOfTwo (length));
    jassert (samples != nullptr && reinterpret_cast<std::uintptr_t> (samples) % alignmentBytes == 0);
}
