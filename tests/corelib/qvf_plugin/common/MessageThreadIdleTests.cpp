// The idle rounds of the plug-in's own message thread: a host thread that asks for the
// message-manager lock is answered as soon as it asks, and no descriptor keeps the thread spinning.
// Each test runs the loop as the plug-in's message thread runs it, on the test's message thread.
#include "qvf_plugin/common/MessageThreadIdle.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace juce
{
// JUCE's own loop step, which its plug-in clients declare the same way.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
using Clock = std::chrono::steady_clock;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}
} // namespace

TEST (MessageThreadIdle, aLockAnotherThreadAsksForIsAnsweredLongBeforeTheIdleWaitWouldEnd)
{
    // JUCE's loop would make the host's thread wait out every idle wait; this one ends the wait.
    constexpr int longestWaitMs = 30000;
    qvf::MessageThreadIdle idle (longestWaitMs);
    std::atomic<bool> hadTheLock { false };
    const auto start = Clock::now();

    std::thread host ([&]
                      {
        const juce::MessageManagerLock lock;
        hadTheLock = true; });

    while (! hadTheLock)
    {
        if (juce::dispatchNextMessageOnSystemQueue (true))
            idle.dispatched();
        else
            idle.wait();
    }

    host.join();
    // Answered in milliseconds (7 ms measured beside other work), where the wait is 30 s.
    EXPECT_LT (millisecondsSince (start), longestWaitMs / 2);
}

TEST (MessageThreadIdle, idleRoundsNeverSpinEvenOnADescriptorThatStaysReadable)
{
    // A descriptor whose callback leaves its byte unread ends every wait that watches it at once.
    int pipeEnds[2] {};
    ASSERT_EQ (pipe (pipeEnds), 0);
    ASSERT_EQ (write (pipeEnds[1], "x", 1), 1);
    juce::LinuxEventLoop::registerFdCallback (pipeEnds[0], [] (int) {});

    constexpr int longestWaitMs = 20;
    constexpr int rounds = 20;
    qvf::MessageThreadIdle idle (longestWaitMs);
    const auto start = Clock::now();

    for (int round = 0; round < rounds; ++round)
        idle.wait();

    // Every wait that ended early for nothing is followed by one of the whole time.
    EXPECT_GE (millisecondsSince (start), rounds / 2 * longestWaitMs);

    juce::LinuxEventLoop::unregisterFdCallback (pipeEnds[0]);
    close (pipeEnds[0]);
    close (pipeEnds[1]);
}
