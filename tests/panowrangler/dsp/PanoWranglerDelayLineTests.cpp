// Delay storage as the engine builds it: one-channel lines and the two-channel ring.
#include "panowrangler/dsp/PanoWranglerDelayLine.h"
#include "panowrangler/dsp/PanoWranglerStereoDelay.h"

#include <gtest/gtest.h>

namespace
{
bool allZero (const float* samples, int length)
{
    return std::all_of (samples, samples + length, [] (float s)
                        { return s == 0.0f; });
}

/** Leaves freed memory full of samples where storage of this length will likely be allocated
    next: storage must come out cleared even where the allocator reuses memory. */
void dirtyTheHeapFor (int length)
{
    const auto size = length + 64;
    juce::HeapBlock<float> previous ((size_t) size);
    juce::FloatVectorOperations::fill (previous, 0.5f, size);
}
} // namespace

TEST (PanoWranglerDelayLineTest, aLineIsClearedStorageOfItsLengthWithAWrappingMask)
{
    // The engine's lines (16 384), the shift lines' (32 768), and the smallest lengths.
    for (const auto length : { 16384, 32768, 1, 2 })
    {
        dirtyTheHeapFor (length);
        const PanoWranglerDelayLine line { length };

        EXPECT_EQ (line.getLength(), length);
        EXPECT_EQ (line.getMask(), length - 1);
        EXPECT_TRUE (allZero (line.getSamples(), length)) << length;
    }
}

TEST (PanoWranglerStereoDelayTest, aRingIsTwoClearedChannelsOfItsLength)
{
    // The engine's delay ring (8 192) and the dimension expander's (65 536).
    for (const auto length : { 8192, 65536 })
    {
        dirtyTheHeapFor (2 * length);
        const PanoWranglerStereoDelay ring { length };

        EXPECT_EQ (ring.getLength(), length);
        EXPECT_EQ (ring.getMask(), length - 1);
        EXPECT_NE (ring.getChannel (0), ring.getChannel (1));
        EXPECT_TRUE (allZero (ring.getChannel (0), length)) << length;
        EXPECT_TRUE (allZero (ring.getChannel (1), length)) << length;
    }
}
