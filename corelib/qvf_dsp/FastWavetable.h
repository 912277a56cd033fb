#pragma once

#include <juce_core/juce_core.h>

#include <array>

namespace qvf
{
/** A named single-cycle wavetable of Size points (a power of two) read with a 32-bit phase.

    The wavetable does not own its points: it refers to Size + 1 floats that outlive it, one cycle
    followed by a guard point equal to point 0, so that interpolating past the last point needs no
    wrap. Tables are constant once built, so any thread may read them without a lock. */
template <int Size>
class FastWavetable
{
public:
    static_assert (Size > 1 && juce::isPowerOfTwo (Size), "a wavetable's size is a power of two");

    static constexpr int size = Size;
    static constexpr int numPointsWithGuard = Size + 1;

    /** samplesWithGuard: numPointsWithGuard floats that stay valid and unchanged for the
        wavetable's life. */
    FastWavetable (const float* samplesWithGuard, juce::String tableName)
        : samples (samplesWithGuard),
          name (std::move (tableName))
    {
        jassert (samples != nullptr); // a wavetable needs its points
    }

    /** The Size + 1 points: one cycle and the guard point. */
    const float* getSamples() const noexcept { return samples; }
    const juce::String& getName() const noexcept { return name; }

    /** The table at a phase, where the full 32-bit range is one cycle: the top bits pick point i,
        the rest interpolate linearly towards point i + 1 (the guard point after the last). Worked
        in double precision and rounded once to single. Real-time safe. */
    float interpolate (juce::uint32 phase) const noexcept
    {
        const auto index = phase >> fractionBits;
        const auto fraction = (double) (phase & fractionMask) * (1.0 / (double) (fractionMask + 1u));
        const auto from = (double) samples[index];
        const auto to = (double) samples[index + 1];
        return (float) (from + (to - from) * fraction);
    }

    /** The silent table "Null" (all points 0), which a wavetable reader holds until it is given a
        shape. Created on first use, thread-safely, and kept until the library unloads. */
    static const FastWavetable& getNull()
    {
        static const std::array<float, (size_t) numPointsWithGuard> zeros {};
        static const FastWavetable null { zeros.data(), "Null" };
        return null;
    }

private:
    static constexpr int log2 (int n) { return n > 1 ? 1 + log2 (n / 2) : 0; }

    static constexpr int fractionBits = 32 - log2 (Size);
    static constexpr juce::uint32 fractionMask = (juce::uint32) ((1ull << fractionBits) - 1u);

    const float* samples;
    juce::String name;
};
} // namespace qvf
