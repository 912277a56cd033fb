#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace qvf
{
/** The few vector operations our signal code needs beyond what it calls on
    juce::FloatVectorOperations directly, kept in one place so each platform's fast path lives here
    and nowhere else.

    Thread-agnostic: plain functions on caller-owned memory; they never allocate or lock, so the
    audio thread may call them. Source and destination may be the same array (in place) but must
    not otherwise overlap. */
struct VectorOps
{
    /** Sets numSamples values to zero. */
    static void clear (float* dest, int numSamples) noexcept;

    /** dest = source * factor, element by element (a factor of -1 inverts the phase exactly). */
    static void scale (float* dest, const float* source, float factor, int numSamples) noexcept;

    /** dest = the correctly rounded single-precision square root of source, element by element,
        bit for bit what std::sqrt gives (so exactly 0 for 0); negative values give NaN. */
    static void squareRoot (float* dest, const float* source, int numSamples) noexcept;
};
} // namespace qvf
