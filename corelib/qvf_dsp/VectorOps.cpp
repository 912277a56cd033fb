#include "qvf_dsp/VectorOps.h"

#include <cmath>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

namespace qvf
{
void VectorOps::clear (float* dest, int numSamples) noexcept
{
    juce::FloatVectorOperations::clear (dest, numSamples);
}

void VectorOps::scale (float* dest, const float* source, float factor, int numSamples) noexcept
{
    juce::FloatVectorOperations::multiply (dest, source, factor, numSamples);
}

void VectorOps::squareRoot (float* dest, const float* source, int numSamples) noexcept
{
    int i = 0;

#if JUCE_USE_SSE_INTRINSICS
    // The compiler keeps std::sqrt scalar (it must be able to set errno), so the packed
    // instruction, which rounds exactly like the scalar one, is spelled out here.
    for (; i + 4 <= numSamples; i += 4)
        _mm_storeu_ps (dest + i, _mm_sqrt_ps (_mm_loadu_ps (source + i)));
#endif

    for (; i < numSamples; ++i)
        dest[i] = std::sqrt (source[i]);
}
} // namespace qvf
