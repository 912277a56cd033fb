// Delay storage as the engine builds it: one-channel lines and the two-channel ring, each a view
// into storage of fresh pages that its maker owns.
#include "panowrangler/dsp/PanoWranglerDelayLine.h"
#include "panowrangler/dsp/PanoWranglerStereoDelay.h"

#include "qvf_core/ZeroedPageBuffer.h"

#include "support/HeapAndPages.h"

#include <gtest/gtest.h>

using qvf::test::countResidentPages;
using qvf::test::dirtyTheHeapFor;

namespace
{
bool allZero (const float* samples, int length)
{
    return std::all_of (samples, samples + length, [] (float s)
                        { return s == 0.0f; });
}
} // namespace

TEST (PanoWranglerDelayLineTest, aLineIsClearedStorageOfItsLengthWithAWrappingMask)
{
    // The engine's lines (16 384), the shift lines' (32 768), and the smallest lengths.
    for (const auto length : { 16384, 32768, 1, 2 })
    {
        dirtyTheHeapFor (length);
        qvf::ZeroedPageBuffer storage { length };
        const PanoWranglerDelayLine line { storage.getSamples(), length };

        EXPECT_EQ (line.getSamples(), storage.getSamples());
        EXPECT_EQ (line.getLength(), length);
        EXPECT_EQ (line.getMask(), length - 1);
        EXPECT_TRUE (allZero (line.getSamples(), length)) << length;
    }
}

TEST (PanoWranglerDelayLineTest, anInstanceBuiltAfterAnotherWasReleasedTakesNoMemoryForStorageNothingWrote)
{
    // Where the heap holds what a released instance left, storage cleared from it would be in
    // memory, page by page, before the constructor returns.
    for (const auto length : { 16384, 32768 })
    {
        dirtyTheHeapFor (length);
        qvf::ZeroedPageBuffer storage { length };
        const PanoWranglerDelayLine line { storage.getSamples(), length };

        EXPECT_EQ (countResidentPages (line.getSamples(), (size_t) length * sizeof (float)), 0) << length;
    }
}

TEST (PanoWranglerStereoDelayTest, aRingIsTwoClearedChannelsOfItsLength)
{
    // The engine's delay ring (8 192) and the dimension expander's (65 536).
    for (const auto length : { 8192, 65536 })
    {
        dirtyTheHeapFor (2 * length);
        qvf::ZeroedPageBuffer storage { PanoWranglerStereoDelay::numStorageSamplesFor (length) };
        const PanoWranglerStereoDelay ring { storage.getSamples(), length };

        EXPECT_EQ (ring.getLength(), length);
        EXPECT_EQ (ring.getMask(), length - 1);
        EXPECT_EQ (ring.getChannel (0), storage.getSamples());
        EXPECT_EQ (ring.getChannel (1), storage.getSamples() + length); // the right channel follows the left
        EXPECT_TRUE (allZero (ring.getChannel (0), length)) << length;
        EXPECT_TRUE (allZero (ring.getChannel (1), length)) << length;
    }
}
