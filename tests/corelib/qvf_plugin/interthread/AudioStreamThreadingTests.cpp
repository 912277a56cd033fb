// An audio-thread writer and a message-thread reader on one stream: every stored block arrives
// whole, once, in order; dropped ones never arrive; and the ring can come and go under a writer
// that never stops.
#include "qvf_plugin/interthread/AudioStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
float sampleValue (int blockId, int channel, int index)
{
    return (float) ((blockId * 7919 + channel * 104729 + index * 31) % 1000003);
}

TEST (AudioStreamThreading, readerGetsEveryStoredBlockWholeAndInOrder)
{
    constexpr int numBlocks = 20000;
    qvf::AudioStream stream ("output");
    stream.addReader();

    // Prepared up front so the writer, like the audio thread, only pushes.
    std::vector<juce::AudioBuffer<float>> blocks;

    for (int id = 0; id < numBlocks; ++id)
    {
        juce::AudioBuffer<float> block (1 + id % 2, 32 + (id * 37) % 1500);

        for (int c = 0; c < block.getNumChannels(); ++c)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (c, i, sampleValue (id, c, i));

        blocks.push_back (std::move (block));
    }

    std::vector<int> storedIds;
    storedIds.reserve (numBlocks);
    std::atomic<bool> writerDone { false };

    // Even blocks are offered until the ring takes them, so the writer keeps running into a full
    // ring; odd ones are offered once and may be dropped.
    std::thread writer ([&]
                        {
                            for (int id = 0; id < numBlocks; ++id)
                            {
                                bool stored = stream.pushBlock (blocks[(size_t) id]);

                                while (! stored && id % 2 == 0)
                                {
                                    std::this_thread::yield();
                                    stored = stream.pushBlock (blocks[(size_t) id]);
                                }

                                if (stored)
                                    storedIds.push_back (id);
                            }

                            writerDone = true; });

    // The reader cannot tell a record's block from its size alone: it finds the id by matching the
    // sample pattern of the next candidates in order.
    std::vector<int> receivedIds;
    int nextCandidate = 0, corrupted = 0;

    for (;;)
    {
        const auto finished = writerDone.load();

        if (! stream.isRecordWaiting())
        {
            if (finished)
                break;

            std::this_thread::yield();
            continue;
        }

        const auto record = stream.readRecord();
        int id = nextCandidate;

        while (id < numBlocks
               && (blocks[(size_t) id].getNumChannels() != record.numChannels
                   || blocks[(size_t) id].getNumSamples() != record.numSamples
                   || record.getChannel (0)[0] != sampleValue (id, 0, 0)))
            ++id;

        ASSERT_LT (id, numBlocks) << "a record matches no block that could still come";

        for (int c = 0; c < record.numChannels; ++c)
            for (int i = 0; i < record.numSamples; ++i)
                corrupted += record.getChannel (c)[i] != sampleValue (id, c, i) ? 1 : 0;

        stream.finishRecord();
        receivedIds.push_back (id);
        nextCandidate = id + 1;
    }

    writer.join();

    EXPECT_EQ (corrupted, 0);
    EXPECT_EQ (receivedIds, storedIds);
    EXPECT_GE (storedIds.size(), (size_t) numBlocks / 2);
    stream.removeReader();
}

// The reader comes and goes again and again while the writer pushes without pause, so the ring is
// made and freed under blocks in progress: every record read is whole and of a block pushed after
// its reader came, in order, and the writer never writes into a freed ring (the sanitizer build
// runs this file).
TEST (AudioStreamThreading, aRingMadeAndFreedUnderARunningWriterKeepsEveryRecordWhole)
{
    constexpr int numBlockShapes = 64;
    std::vector<juce::AudioBuffer<float>> shapes;

    for (int s = 0; s < numBlockShapes; ++s)
        shapes.emplace_back (2, 16 + s * 13);

    qvf::AudioStream stream ("input");
    std::atomic<int> pushesFinished { 0 };
    std::atomic<bool> stop { false };

    // Each block carries its id in every sample: a record mixing two blocks, or read from memory
    // freed and reused, shows up as a sample that differs from the first.
    std::thread writer ([&]
                        {
                            // Ids stay exact as floats.
                            for (int id = 0; ! stop.load() && id < (1 << 24); ++id)
                            {
                                auto& block = shapes[(size_t) (id % numBlockShapes)];

                                for (int c = 0; c < 2; ++c)
                                    juce::FloatVectorOperations::fill (block.getWritePointer (c), (float) id, block.getNumSamples());

                                stream.pushBlock (block);
                                pushesFinished.store (id + 1);
                            } });

    int sessions = 0, recordsRead = 0, torn = 0, stale = 0, outOfOrder = 0;
    const auto endAt = juce::Time::getMillisecondCounterHiRes() + 1500.0;

    while (juce::Time::getMillisecondCounterHiRes() < endAt)
    {
        // A block whose push had finished before the reader came was pushed into no ring.
        const auto firstPossible = pushesFinished.load();
        stream.addReader();
        ++sessions;
        auto lastId = firstPossible - 1;

        for (int reads = 0; reads < 1 + sessions % 7; ++reads)
        {
            while (stream.isRecordWaiting())
            {
                const auto record = stream.readRecord();
                const auto id = (int) record.getChannel (0)[0];

                for (int c = 0; c < record.numChannels; ++c)
                    for (int i = 0; i < record.numSamples; ++i)
                        torn += record.getChannel (c)[i] != (float) id ? 1 : 0;

                torn += record.numSamples != shapes[(size_t) (id % numBlockShapes)].getNumSamples() ? 1 : 0;
                stale += id < firstPossible ? 1 : 0;
                outOfOrder += id <= lastId && id >= firstPossible ? 1 : 0;
                lastId = id;
                stream.finishRecord();
                ++recordsRead;
            }

            std::this_thread::yield();
        }

        stream.removeReader();
    }

    stop = true;
    writer.join();

    EXPECT_EQ (torn, 0);
    EXPECT_EQ (stale, 0);
    EXPECT_EQ (outOfOrder, 0);
    EXPECT_GT (sessions, 10);
    EXPECT_GT (recordsRead, 0);
    EXPECT_FALSE (stream.isRecordWaiting());
}
} // namespace
