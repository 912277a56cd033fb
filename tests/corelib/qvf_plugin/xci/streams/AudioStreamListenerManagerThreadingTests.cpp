// The stream listener manager against an audio thread that never stops writing: a tick delivers
// what was queued when it began, in order, and returns, however slow its listener.
#include "qvf_plugin/xci/streams/AudioStreamListenerManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
constexpr int queuedBeforeTheTick = 4;
/** A tick still delivering after this many blocks would never have ended on its own. */
constexpr int runawayBlocks = 2000;
constexpr double patienceMs = 30000.0;

/** Slower than the writer: before it lets go of each block it waits until the writer has stored
    more blocks than the tick has delivered, so a tick that drained until the ring is empty would
    never end. */
struct SlowListener : public qvf::AudioStreamListenerManager::StreamListener
{
    SlowListener (std::atomic<int>& storedCount, std::atomic<bool>& stopFlag)
        : stored (storedCount),
          stop (stopFlag)
    {
    }

    void processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double) override
    {
        ids.push_back ((int) block.getSample (0, 0));
        started = true;

        if ((int) ids.size() > runawayBlocks)
            stop = true;

        const auto wanted = (int) ids.size() + queuedBeforeTheTick;
        const auto deadline = juce::Time::getMillisecondCounterHiRes() + patienceMs;

        while (stored.load() < wanted && ! stop.load())
        {
            if (juce::Time::getMillisecondCounterHiRes() > deadline)
            {
                ADD_FAILURE() << "the writer stored nothing more";
                stop = true;
            }

            std::this_thread::yield();
        }
    }

    std::atomic<int>& stored;
    std::atomic<bool>& stop;
    std::atomic<bool> started { false };
    std::vector<int> ids;
};

TEST (AudioStreamListenerManagerThreading, aTickDeliversWhatWasQueuedWhenItBeganWhileTheWriterKeepsWriting)
{
    qvf::AudioStream stream ("output");
    qvf::AudioStreamListenerManager::StreamRegistry registry { { "output", &stream } };
    qvf::AudioStreamListenerManager manager (&registry);
    std::atomic<int> stored { 0 };
    std::atomic<bool> stop { false };
    SlowListener listener (stored, stop);
    manager.addListener ("output", &listener);

    // Each block carries its number in its first sample.
    juce::AudioBuffer<float> block (2, 16);
    block.clear();

    for (int id = 0; id < queuedBeforeTheTick; ++id)
    {
        block.setSample (0, 0, (float) id);
        ASSERT_TRUE (stream.pushBlock (block));
        stored = id + 1;
    }

    // Starts with the first delivery, so exactly the blocks above were queued as the tick began.
    std::thread writer ([&]
                        {
                            juce::AudioBuffer<float> next (2, 16);
                            next.clear();

                            while (! listener.started.load() && ! stop.load())
                                std::this_thread::yield();

                            for (int id = stored.load(); ! stop.load();)
                            {
                                next.setSample (0, 0, (float) id);

                                if (stream.pushBlock (next))
                                    stored = ++id;
                                else
                                    std::this_thread::yield();
                            } });

    manager.timerCallback();
    const auto deliveredInTheTick = listener.ids;
    stop = true;
    writer.join();

    EXPECT_EQ (deliveredInTheTick, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_GT (stored.load(), queuedBeforeTheTick) << "the writer kept writing during the tick";

    // Nothing written meanwhile is lost: the next tick takes the rest, in order.
    manager.timerCallback();
    std::vector<int> everything (listener.ids.size());

    for (size_t i = 0; i < everything.size(); ++i)
        everything[i] = (int) i;

    EXPECT_EQ (listener.ids, everything);
    EXPECT_EQ ((int) listener.ids.size(), stored.load());
}
} // namespace
