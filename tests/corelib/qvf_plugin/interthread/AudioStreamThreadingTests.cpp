// An audio-thread writer and a message-thread reader on one stream: every stored block arrives
// whole, once, in order; dropped ones never arrive.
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
}
} // namespace
