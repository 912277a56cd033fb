#include "qvf_core/SharedTimer.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace
{
class CountingTimer : public qvf::SharedTimer
{
public:
    ~CountingTimer() override { stopTimer(); }

    void timerCallback() override
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++offMessageThread;

        ++calls;
    }

    std::atomic<int> calls { 0 }, offMessageThread { 0 };
};
} // namespace

// Host threads start and stop timers of two periods, as instances made and released on them
// do, while the message thread ticks. Every call lands on the message thread, and a timer that
// ends stopped is never called after its last stop has returned.
TEST (SharedTimerThreading, startsAndStopsFromHostThreadsWhileTheMessageThreadTicks)
{
    constexpr int numThreads = 4, timersPerThread = 16, rounds = 200;
    std::vector<std::unique_ptr<CountingTimer>> timers;

    for (int i = 0; i < numThreads * timersPerThread; ++i)
        timers.push_back (std::make_unique<CountingTimer>());

    std::atomic<int> finishedThreads { 0 };
    std::vector<std::thread> hostThreads;

    for (int t = 0; t < numThreads; ++t)
    {
        hostThreads.emplace_back ([&, t]
                                  {
            for (int round = 0; round < rounds; ++round)
            {
                for (int i = 0; i < timersPerThread; ++i)
                {
                    auto& timer = *timers[(size_t) (t * timersPerThread + i)];

                    if ((round + i) % 3 == 0)
                        timer.stopTimer();
                    else
                        timer.startTimer (1 + (i % 2));
                }

                std::this_thread::yield();
            }

            // The even ones end stopped, the odd ones running.
            for (int i = 0; i < timersPerThread; ++i)
            {
                auto& timer = *timers[(size_t) (t * timersPerThread + i)];

                if (i % 2 == 0)
                    timer.stopTimer();
                else
                    timer.startTimer (1 + (i % 4 == 1));
            }

            ++finishedThreads; });
    }

    const bool finished = qvf::test::pumpUntil ([&]
                                                { return finishedThreads.load() == numThreads; },
                                                60000);

    for (auto& thread : hostThreads)
        thread.join();

    ASSERT_TRUE (finished);

    std::vector<int> callsAtTheEnd;

    for (auto& timer : timers)
        callsAtTheEnd.push_back (timer->calls.load());

    // Each odd one is called again.
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       {
        for (size_t i = 1; i < timers.size(); i += 2)
            if (timers[i]->calls.load() <= callsAtTheEnd[i])
                return false;
        return true; }));

    for (size_t i = 0; i < timers.size(); ++i)
    {
        EXPECT_EQ (timers[i]->offMessageThread.load(), 0);

        if (i % 2 == 0)
        {
            EXPECT_FALSE (timers[i]->isTimerRunning());
            EXPECT_EQ (timers[i]->calls.load(), callsAtTheEnd[i]) << "timer " << i << " was called after its last stop";
        }
    }

    timers.clear();
}
