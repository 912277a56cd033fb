/*
 * Checks the two-channel ring that keeps a scope's latest samples. write copies up to the given
 * count from a block's first two channels in at the write position and wraps at the end; snapshot
 * returns the ring unrolled, oldest first. Each ramp value names its place in the stream, so the
 * expectations trace every sample.
 */
#include "qvf_plugin/xci/displays/ScopeHistoryBuffer.h"

#include <gtest/gtest.h>

namespace
{
using qvf::ScopeHistoryBuffer;

/** A block whose sample i of channel c holds start + i, negated on channel 1. */
juce::AudioBuffer<float> ramp (int numChannels, int numSamples, float start)
{
    // Channels 2 and up carry an extra 1000, so a value leaking from them into the ring would
    // show.
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (c, i, (c == 1 ? -1.0f : 1.0f) * (start + (float) i) + (float) (c >= 2 ? 1000 : 0));

    return block;
}

TEST (ScopeHistoryBufferTest, aNewHistoryIsSilent)
{
    ScopeHistoryBuffer history;
    const auto snapshot = history.snapshot();

    EXPECT_EQ (snapshot.getNumChannels(), 2);
    EXPECT_EQ (snapshot.getNumSamples(), ScopeHistoryBuffer::length);
    EXPECT_EQ (snapshot.getMagnitude (0, ScopeHistoryBuffer::length), 0.0f);
}

TEST (ScopeHistoryBufferTest, theSnapshotHoldsTheLastSamplesOldestFirstAcrossTheWrap)
{
    ScopeHistoryBuffer history;

    // 8000 + 2000 samples: the second block wraps, and the ring holds samples 1000 .. 9999.
    history.write (ramp (2, 8000, 1.0f), 8000);
    history.write (ramp (2, 2000, 8001.0f), 2000);
    // The expectations imply a 9000-sample ring: 10000 samples leave the write position at 10000 -
    // 9000 = 1000.
    EXPECT_EQ (history.getWritePosition(), 1000);

    const auto snapshot = history.snapshot();

    for (int i : { 0, 1, 6999, 7000, 8999 })
    {
        // Index 0 holds the oldest sample kept, ramp value 1001; index 8999 holds the newest,
        // 10000.
        EXPECT_EQ (snapshot.getSample (0, i), (float) (1001 + i)) << i;
        EXPECT_EQ (snapshot.getSample (1, i), -(float) (1001 + i)) << i;
    }
}

TEST (ScopeHistoryBufferTest, aWriteEndingExactlyAtTheRingsEndWrapsToTheStart)
{
    ScopeHistoryBuffer history;
    history.write (ramp (2, ScopeHistoryBuffer::length, 1.0f), ScopeHistoryBuffer::length);
    // A full-length write brings the position back to 0, so the snapshot starts at the block's
    // first sample.
    EXPECT_EQ (history.getWritePosition(), 0);
    EXPECT_EQ (history.snapshot().getSample (0, 0), 1.0f);

    history.write (ramp (2, 1, 20000.0f), 1);
    const auto snapshot = history.snapshot();
    EXPECT_EQ (snapshot.getSample (0, ScopeHistoryBuffer::length - 1), 20000.0f);
    // The one-sample write replaced the oldest sample, value 1, so the oldest is now 2.
    EXPECT_EQ (snapshot.getSample (0, 0), 2.0f);
}

TEST (ScopeHistoryBufferTest, aBlockLongerThanTheRingKeepsItsNewestSamples)
{
    ScopeHistoryBuffer history;
    history.write (ramp (2, 500, 1.0f), 500);
    history.write (ramp (2, 20000, 1.0f), 20000);

    const auto snapshot = history.snapshot();
    // Only the last 9000 of the 20000 samples are kept: values 11001 to 20000.
    EXPECT_EQ (snapshot.getSample (0, 0), 11001.0f);
    EXPECT_EQ (snapshot.getSample (0, ScopeHistoryBuffer::length - 1), 20000.0f);
    EXPECT_EQ (snapshot.getSample (1, ScopeHistoryBuffer::length - 1), -20000.0f);
}

TEST (ScopeHistoryBufferTest, extraChannelsAreIgnoredAndAMonoBlockFillsChannelZeroOnly)
{
    ScopeHistoryBuffer history;
    history.write (ramp (4, 10, 1.0f), 10);
    history.write (ramp (1, 10, 50.0f), 10);

    const auto snapshot = history.snapshot();
    const auto last = ScopeHistoryBuffer::length - 1;
    EXPECT_EQ (snapshot.getSample (0, last), 59.0f);
    EXPECT_EQ (snapshot.getSample (1, last), 0.0f); // the mono block left channel 1 alone
    // Ten places back lies the four-channel block's last sample, value 10, without the 1000 of its
    // extra channels.
    EXPECT_EQ (snapshot.getSample (1, last - 10), -10.0f);
    EXPECT_EQ (snapshot.getSample (0, last - 10), 10.0f);
}

TEST (ScopeHistoryBufferTest, sampleCountsBeyondTheBlockOrBelowOneWriteNoMoreThanTheBlock)
{
    ScopeHistoryBuffer history;
    // A count above the block's 10 samples writes only those 10.
    history.write (ramp (2, 10, 1.0f), 50);
    EXPECT_EQ (history.getWritePosition(), 10);

    history.write (ramp (2, 10, 1.0f), 0);
    history.write (ramp (2, 10, 1.0f), -5);
    // Counts of zero or below write nothing and leave the position unchanged.
    EXPECT_EQ (history.getWritePosition(), 10);
}

TEST (ScopeHistoryBufferTest, aClearedBlockWritesZeros)
{
    ScopeHistoryBuffer history;
    history.write (ramp (2, 100, 1.0f), 100);

    juce::AudioBuffer<float> silence (2, 40);
    silence.clear();
    history.write (silence, 40);

    const auto snapshot = history.snapshot();
    const auto last = ScopeHistoryBuffer::length - 1;
    EXPECT_EQ (snapshot.getSample (0, last), 0.0f);
    EXPECT_EQ (snapshot.getSample (0, last - 39), 0.0f);
    // Just before the 40 zeros lies the first block's last sample, value 100.
    EXPECT_EQ (snapshot.getSample (0, last - 40), 100.0f);
}
} // namespace
