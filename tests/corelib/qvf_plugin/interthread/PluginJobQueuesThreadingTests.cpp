#include "qvf_plugin/interthread/PluginJobQueues.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
/** Takes numbered records, counting any that come out of order: the host's thread and the message
    thread each read the ring at times, and a record run twice, lost or run by both at once shows. */
struct Sequence
{
    void take (int number)
    {
        faults += number == next ? 0 : 1;
        next = number + 1;
        taken.store (next, std::memory_order_release);
    }

    int next = 0;
    int faults = 0;
    std::atomic<int> taken { 0 };
};

// A host that prepares, runs blocks and releases, again and again, while the message thread posts
// and its timer runs the ring between a release and the next prepare, and, in the second case,
// another thread runs it in the blocks' stead whenever it may (freeing names that documents need
// the room of): the ring has one reader at a time and every record runs once, in order.
void shareTheRingOneReaderAtATime (bool withAnotherThreadInTheBlocksStead)
{
    qvf::PluginJobQueues queues;
    Sequence sequence;
    std::atomic<bool> running { true };
    std::atomic<int> cycles { 0 };

    std::thread host ([&]
                      {
        while (running.load())
        {
            queues.audioThreadStarts();

            for (int block = 0; block < 20; ++block)
                queues.runPendingTowardsAudioThread();

            queues.audioThreadStops();

            // Until the timer has run the ring at least once while no block runs.
            const auto stoppedAt = sequence.taken.load (std::memory_order_acquire);

            while (running.load() && sequence.taken.load (std::memory_order_acquire) == stoppedAt)
                std::this_thread::yield();

            ++cycles;
        } });

    std::thread other ([&]
                       {
        while (withAnotherThreadInTheBlocksStead && running.load())
        {
            queues.runTowardsAudioThreadWhileStopped();
            std::this_thread::yield();
        } });

    int posted = 0;
    const auto enoughCycles = [&]
    {
        while (posted - sequence.taken.load (std::memory_order_acquire) < 100)
            queues.getToAudioThread().post (sequence, &Sequence::take, posted++);

        return cycles.load() >= 20;
    };

    EXPECT_TRUE (qvf::test::pumpUntil (enoughCycles, 60000));
    running = false;
    host.join();
    other.join();
    queues.runPendingTowardsAudioThread();

    EXPECT_EQ (sequence.faults, 0);
    EXPECT_EQ (sequence.next, posted);
}

TEST (PluginJobQueuesThreading, theHostsPreparesBlocksAndReleasesShareTheRingWithTheTimerOneReaderAtATime)
{
    shareTheRingOneReaderAtATime (false);
}

TEST (PluginJobQueuesThreading, anotherThreadRunningTheRingInTheBlocksSteadSharesItOneReaderAtATime)
{
    shareTheRingOneReaderAtATime (true);
}
} // namespace
