#include "qvf_plugin/xci/dialogs/MessageBasedErrorQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace MessageBasedErrorQueueThreadingTests
{
using namespace qvf;

TEST (MessageBasedErrorQueueThreading, concurrentSendersNeverPassFiveEntries)
{
    MessageRouter router;
    MessageRouterProxy proxy (router);
    constexpr int senders = 8;
    constexpr int perSender = 200;

    for (int round = 0; round < 20; ++round)
    {
        MessageBasedErrorQueue queue (proxy, "notify/error");
        std::atomic<int> accepted { 0 }, largestSeen { 0 };
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (int t = 0; t < senders; ++t)
        {
            threads.emplace_back ([&, t]
                                  {
                while (! go.load())
                    std::this_thread::yield();

                for (int i = 0; i < perSender; ++i)
                {
                    if (queue.addMessage ("sender " + juce::String (t) + " text " + juce::String (i)))
                        ++accepted;

                    int seen = queue.size();
                    int largest = largestSeen.load();

                    while (seen > largest && ! largestSeen.compare_exchange_weak (largest, seen)) {}

                    // A reader removing what it showed makes room again, as the display does.
                    if (i % 7 == 0)
                        queue.removeEntry (queue.getFirst());
                } });
        }

        go = true;

        for (auto& thread : threads)
            thread.join();

        EXPECT_LE (largestSeen.load(), ErrorQueueBase::maxEntries);
        EXPECT_LE (queue.size(), ErrorQueueBase::maxEntries);
        EXPECT_GE (accepted.load(), ErrorQueueBase::maxEntries);
    }
}
} // namespace MessageBasedErrorQueueThreadingTests
