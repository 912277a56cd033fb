/*
 * Eight threads make 200 adds each against one queue, so the five-entry limit is tested under
 * contention: exactly maxEntries adds succeed and the size ends at that limit.
 */
#include "qvf_core/ErrorQueueBase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
TEST (ErrorQueueBaseThreading, concurrentWritersNeverPushTheListPastFive)
{
    qvf::ErrorQueueBase queue;
    std::atomic<int> accepted { 0 };
    std::vector<std::thread> writers;

    for (int t = 0; t < 8; ++t)
        writers.emplace_back ([&queue, &accepted, t]
                              {
                                  for (int i = 0; i < 200; ++i)
                                  {
                                      qvf::ErrorEntry entry;
                                      entry.level = 2;
                                      entry.message = juce::String (t) + "/" + juce::String (i);

                                      // Only accepted adds are counted, so the total reflects what
                                      // addEntry reported, not how often it was called.
                                      if (queue.addEntry (entry))
                                          ++accepted;
                                  } });

    for (auto& writer : writers)
        writer.join();

    EXPECT_EQ (accepted.load(), qvf::ErrorQueueBase::maxEntries);
    EXPECT_EQ (queue.size(), qvf::ErrorQueueBase::maxEntries);
}
} // namespace
