// The audio stream ring on one thread: a ring only while read, what fits, what is dropped, records
// running into the spare half, and blocks coming back whole and in order.
#include "qvf_plugin/interthread/AudioStream.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>

namespace
{
/** Samples that identify their block, channel and position, exact in single precision. */
float sampleValue (int blockId, int channel, int index)
{
    return (float) ((blockId * 7919 + channel * 104729 + index * 31) % 1000003);
}

juce::AudioBuffer<float> makeBlock (int blockId, int numChannels, int numSamples)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (c, i, sampleValue (blockId, c, i));

    return block;
}

/** Reads the oldest record, checks it against the block it should be, and releases it. */
void expectNextRecord (qvf::AudioStream& stream, int blockId, int numChannels, int numSamples)
{
    ASSERT_TRUE (stream.isRecordWaiting()) << "block " << blockId;
    const auto record = stream.readRecord();
    ASSERT_EQ (record.numChannels, numChannels) << "block " << blockId;
    ASSERT_EQ (record.numSamples, numSamples) << "block " << blockId;

    int mismatches = 0;

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            mismatches += record.getChannel (c)[i] != sampleValue (blockId, c, i) ? 1 : 0;

    EXPECT_EQ (mismatches, 0) << "block " << blockId;
    stream.finishRecord();
}

int recordBytes (int numChannels, int numSamples)
{
    return 8 + 4 * numChannels * numSamples;
}

/** A stream with one reader for its whole life, as one an open editor shows. */
struct ReadStream : public qvf::AudioStream
{
    explicit ReadStream (const juce::String& streamName) : qvf::AudioStream (streamName) { addReader(); }
    ~ReadStream() { removeReader(); }
};

TEST (AudioStream, startsEmptyAt44100)
{
    qvf::AudioStream stream ("input");
    EXPECT_EQ (stream.getName(), "input");
    EXPECT_EQ (stream.getSampleRate(), 44100.0);
    EXPECT_FALSE (stream.isRecordWaiting());

    stream.setSampleRate (96000.0);
    EXPECT_EQ (stream.getSampleRate(), 96000.0);
}

// Without a reader the stream holds no ring and stores nothing; the first reader gets an empty
// ring that fills from the next block, the last to leave takes it away, unread records with it.
TEST (AudioStream, holdsARingOnlyWhileReadAndANewReaderSeesOnlyLaterBlocks)
{
    const juce::String name ("output");
    qvf::test::AllocationCounter heap;
    qvf::AudioStream stream (name);
    EXPECT_EQ (heap.getAllocations(), 0) << "a stream nobody reads holds no ring";

    EXPECT_FALSE (stream.hasReader());
    EXPECT_FALSE (stream.pushBlock (makeBlock (0, 2, 64)));
    EXPECT_FALSE (stream.isRecordWaiting());
    EXPECT_EQ (stream.getLastBlockLength(), 64) << "how often blocks come is known all the same";

    stream.addReader();
    EXPECT_GT (heap.getAllocations(), 0);
    stream.addReader();
    EXPECT_FALSE (stream.isRecordWaiting()) << "nothing from before the reader came";
    ASSERT_TRUE (stream.pushBlock (makeBlock (1, 2, 64)));

    // One of two readers leaves: the ring and its record stay.
    stream.removeReader();
    EXPECT_TRUE (stream.hasReader());
    expectNextRecord (stream, 1, 2, 64);
    ASSERT_TRUE (stream.pushBlock (makeBlock (2, 2, 64)));

    const auto freesBefore = heap.getFrees();
    stream.removeReader();
    EXPECT_FALSE (stream.hasReader());
    EXPECT_GT (heap.getFrees(), freesBefore) << "the last reader takes the ring with it";
    EXPECT_FALSE (stream.isRecordWaiting());
    EXPECT_FALSE (stream.pushBlock (makeBlock (3, 2, 64)));

    // Read again: the block left unread before is gone, the next one arrives.
    stream.addReader();
    EXPECT_FALSE (stream.isRecordWaiting());
    ASSERT_TRUE (stream.pushBlock (makeBlock (4, 1, 10)));
    expectNextRecord (stream, 4, 1, 10);
    EXPECT_FALSE (stream.isRecordWaiting());
    stream.removeReader();
}

TEST (AudioStream, emptyRingTakesBlocksUntilTheNextNoLongerFitsInto65535Bytes)
{
    const struct
    {
        int numChannels, numSamples, expectedStored;
    } cases[] = {
        { 2, 512, 15 },  // 4104 bytes each
        { 2, 8190, 1 },  // 65528 bytes: the largest stereo block
        { 1, 16381, 1 }, // 65532 bytes
        { 1, 1, 5461 },  // 12 bytes each: 65535 / 12, rounded down
        { 8, 64, 31 },   // 2056 bytes each
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numChannels) + " x " + juce::String (c.numSamples));
        ASSERT_EQ (c.expectedStored, 65535 / recordBytes (c.numChannels, c.numSamples));

        ReadStream stream ("output");
        int stored = 0;

        while (stream.pushBlock (makeBlock (stored, c.numChannels, c.numSamples)))
            ++stored;

        EXPECT_EQ (stored, c.expectedStored);
        EXPECT_FALSE (stream.pushBlock (makeBlock (stored, c.numChannels, c.numSamples))) << "tried again";

        if (stored == 0)
        {
            EXPECT_FALSE (stream.isRecordWaiting());
            continue;
        }

        // Draining one record makes room for exactly one more block.
        expectNextRecord (stream, 0, c.numChannels, c.numSamples);
        EXPECT_TRUE (stream.pushBlock (makeBlock (stored, c.numChannels, c.numSamples)));

        for (int id = 1; id <= stored; ++id)
            expectNextRecord (stream, id, c.numChannels, c.numSamples);

        EXPECT_FALSE (stream.isRecordWaiting());
    }
}

TEST (AudioStream, largestStereoBlockFitsOnlyIntoAnEmptyRing)
{
    ReadStream stream ("output");
    ASSERT_TRUE (stream.pushBlock (makeBlock (0, 2, 1)));
    EXPECT_FALSE (stream.pushBlock (makeBlock (1, 2, 8190)));

    expectNextRecord (stream, 0, 2, 1);
    EXPECT_TRUE (stream.pushBlock (makeBlock (2, 2, 8190)));
    expectNextRecord (stream, 2, 2, 8190);
}

TEST (AudioStream, aBlockTooLongForOneRecordArrivesInOrderAsPiecesWhileTheRingHasRoom)
{
    const struct
    {
        int numChannels, numSamples, maxPiece;
    } cases[] = {
        { 2, 8190, 8190 }, // one record: the whole block
        { 2, 8191, 8190 },
        { 2, 8192, 8190 },
        { 2, 16384, 8190 },
        { 2, 65536, 8190 },
        { 1, 16382, 16381 },
        { 1, 65536, 16381 },
        { 3, 20000, 5460 },
        { 20000, 2, 1 }, // no sample of it fits into a record
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.numChannels) + " x " + juce::String (c.numSamples));
        ASSERT_EQ (qvf::AudioStream::getMaxSamplesPerRecord (c.numChannels), c.maxPiece);

        // The oracle: pieces of maxPiece samples go in while their records fit into what is left
        // of an empty ring's 65535 bytes, and the first that does not ends the block.
        int expectedSamples = 0, spaceLeft = 65535;

        while (expectedSamples < c.numSamples)
        {
            const auto piece = std::min (c.maxPiece, c.numSamples - expectedSamples);

            if (recordBytes (c.numChannels, piece) > spaceLeft)
                break;

            spaceLeft -= recordBytes (c.numChannels, piece);
            expectedSamples += piece;
        }

        ReadStream stream ("output");
        const auto block = makeBlock (7, c.numChannels, c.numSamples);

        // Twice: a drained ring takes the next long block just as it took the first.
        for (int round = 0; round < 2; ++round)
        {
            EXPECT_EQ (stream.pushBlock (block), expectedSamples == c.numSamples);

            int received = 0, mismatches = 0;

            while (stream.isRecordWaiting())
            {
                const auto record = stream.readRecord();
                ASSERT_EQ (record.numChannels, c.numChannels);
                ASSERT_LE (record.numSamples, c.maxPiece);

                for (int ch = 0; ch < record.numChannels; ++ch)
                    for (int i = 0; i < record.numSamples; ++i)
                        mismatches += record.getChannel (ch)[i] != sampleValue (7, ch, received + i) ? 1 : 0;

                received += record.numSamples;
                stream.finishRecord();
            }

            EXPECT_EQ (received, expectedSamples) << "round " << round;
            EXPECT_EQ (mismatches, 0) << "round " << round;
        }

        if (c.numChannels == 2)
        {
            EXPECT_EQ (expectedSamples, 8190) << "a long stereo block shows its first 8190 samples";
        }
    }
}

TEST (AudioStream, aReaderThatReleasesWhatWasWaitingTakesExactlyThoseRecords)
{
    ReadStream stream ("input");
    ASSERT_TRUE (stream.pushBlock (makeBlock (0, 2, 100)));
    ASSERT_TRUE (stream.pushBlock (makeBlock (1, 1, 30)));

    const auto waiting = stream.getNumBytesWaiting();
    EXPECT_EQ (waiting, recordBytes (2, 100) + recordBytes (1, 30));
    ASSERT_TRUE (stream.pushBlock (makeBlock (2, 2, 5)));

    int released = 0, records = 0;

    while (released < waiting)
    {
        released += stream.finishRecord();
        ++records;
    }

    EXPECT_EQ (released, waiting);
    EXPECT_EQ (records, 2);
    expectNextRecord (stream, 2, 2, 5);
}

TEST (AudioStream, recordNearTheEndRunsIntoTheSpareHalfAndTheNextStartsAtTheBeginning)
{
    ReadStream stream ("output");

    // 15 stereo blocks of 512 leave the positions at 61560; the next record ends at 65664.
    for (int id = 0; id < 15; ++id)
        ASSERT_TRUE (stream.pushBlock (makeBlock (id, 2, 512)));

    for (int id = 0; id < 15; ++id)
        expectNextRecord (stream, id, 2, 512);

    ASSERT_TRUE (stream.pushBlock (makeBlock (100, 2, 512)));
    ASSERT_TRUE (stream.pushBlock (makeBlock (101, 1, 300)));
    expectNextRecord (stream, 100, 2, 512);
    expectNextRecord (stream, 101, 1, 300);

    // The whole ring is free again after the wrap: 15 blocks fit, as in an empty ring.
    int stored = 0;

    while (stream.pushBlock (makeBlock (200 + stored, 2, 512)))
        ++stored;

    EXPECT_EQ (stored, 15);

    for (int id = 0; id < stored; ++id)
        expectNextRecord (stream, 200 + id, 2, 512);
}

TEST (AudioStream, monoAndStereoBlocksComeBackWithTheirOwnChannelCounts)
{
    ReadStream stream ("input");

    for (int id = 0; id < 10; ++id)
        ASSERT_TRUE (stream.pushBlock (makeBlock (id, id % 2 == 0 ? 1 : 2, 256)));

    for (int id = 0; id < 10; ++id)
        expectNextRecord (stream, id, id % 2 == 0 ? 1 : 2, 256);

    EXPECT_FALSE (stream.isRecordWaiting());
}

TEST (AudioStream, randomPushesAndReadsAgreeWithAByteCountingModel)
{
    // The model: a block is stored exactly when its record fits into 65535 minus the bytes held.
    struct Expected
    {
        int id, numChannels, numSamples;
    };

    std::mt19937 random (20240611);
    ReadStream stream ("output");
    std::deque<Expected> held;
    int heldBytes = 0, stored = 0, dropped = 0;

    for (int id = 0; id < 20000; ++id)
    {
        if (random() % 3 == 0)
        {
            const auto numChannels = (int) (random() % 3);
            const auto numSamples = (int) (random() % 3000);
            const auto bytes = recordBytes (numChannels, numSamples);
            const auto fits = bytes <= 65535 - heldBytes;

            ASSERT_EQ (stream.pushBlock (makeBlock (id, numChannels, numSamples)), fits) << "block " << id;

            if (fits)
            {
                held.push_back ({ id, numChannels, numSamples });
                heldBytes += bytes;
                ++stored;
            }
            else
            {
                ++dropped;
            }
        }
        else if (! held.empty() && random() % 2 == 0)
        {
            const auto next = held.front();
            held.pop_front();
            heldBytes -= recordBytes (next.numChannels, next.numSamples);
            expectNextRecord (stream, next.id, next.numChannels, next.numSamples);
        }

        ASSERT_EQ (stream.isRecordWaiting(), ! held.empty()) << "after step " << id;
    }

    EXPECT_GT (stored, 1000);
    EXPECT_GT (dropped, 100);
}
} // namespace
