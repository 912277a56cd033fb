// Delayed callbacks: ids, one-shot and repeating runs, stopping, delay 0, and callbacks that stop
// or re-schedule themselves, or delete their owner, while they run.
#include "qvf_plugin/xci/controls/DelayedCallbacks.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::pumpUntil;

// Ids count up from 201 whether a callback is a one-shot or repeating. Stopping 202 does not free
// it, so the next call gets 203.
TEST (DelayedCallbacksTest, idsStartAt201AndAreNeverReused)
{
    qvf::DelayedCallbacks callbacks;
    EXPECT_EQ (callbacks.callAfterDelay ([] {}, 1000, true), 201);
    EXPECT_EQ (callbacks.callAfterDelay ([] {}, 1000, false), 202);
    callbacks.stopCallback (202);
    EXPECT_EQ (callbacks.callAfterDelay ([] {}, 1000, true), 203);
}

TEST (DelayedCallbacksTest, aOneShotRunsOnceAndLeavesNothingBehind)
{
    qvf::DelayedCallbacks callbacks;
    int runs = 0;
    // The third argument true makes this a one-shot, and 5 is the delay passed to callAfterDelay.
    const auto id = callbacks.callAfterDelay ([&]
                                              { ++runs; },
                                              5, true);

    ASSERT_TRUE (pumpUntil ([&]
                            { return runs > 0; }));
    EXPECT_EQ (runs, 1);
    // Once a one-shot has run, both its entry and its timer are gone.
    EXPECT_FALSE (callbacks.isCallbackLive (id));
    EXPECT_FALSE (callbacks.isTimerRunning (id));

    callbacks.stopCallback (id); // a second stop does nothing
    EXPECT_FALSE (callbacks.isTimerRunning (id));
}

TEST (DelayedCallbacksTest, aRepeatingCallbackRunsUntilStopped)
{
    qvf::DelayedCallbacks callbacks;
    int runs = 0;
    const auto id = callbacks.callAfterDelay ([&]
                                              { ++runs; },
                                              5, false);

    // Reaching three runs shows the callback kept firing after its first run.
    ASSERT_TRUE (pumpUntil ([&]
                            { return runs >= 3; }));
    EXPECT_TRUE (callbacks.isCallbackLive (id));

    // A single stop removes both the live entry and its timer.
    callbacks.stopCallback (id);
    EXPECT_FALSE (callbacks.isCallbackLive (id));
    EXPECT_FALSE (callbacks.isTimerRunning (id));
}

TEST (DelayedCallbacksTest, aDelayOfZeroHandsOutAnIdAndStoresNothing)
{
    qvf::DelayedCallbacks callbacks;
    // A zero delay still uses up an id: 201 here, so the next call gets 202. The lambda fails the
    // test if it is ever called.
    const auto id = callbacks.callAfterDelay ([]
                                              { FAIL() << "a zero delay never runs"; },
                                              0, false);

    EXPECT_EQ (id, 201);
    EXPECT_FALSE (callbacks.isCallbackLive (id));
    EXPECT_FALSE (callbacks.isTimerRunning (id));
    EXPECT_EQ (callbacks.callAfterDelay ([] {}, 1000, true), 202);
}

TEST (DelayedCallbacksTest, aCallbackMayStopItselfWhileItRuns)
{
    qvf::DelayedCallbacks callbacks;
    size_t seen = 0;
    int id = 0;

    // The captured text lives in the function object: reading it after the stop would touch freed
    // memory if stopping destroyed the running function (AddressSanitizer catches that).
    id = callbacks.callAfterDelay ([&callbacks, &seen, &id, text = std::string (200, 'x')]
                                   {
                                       // The stop comes first and the captured string is read
                                       // afterwards, so the running function object must survive
                                       // its own stop.
                                       callbacks.stopCallback (id);
                                       seen += text.size(); },
                                   5, false);

    ASSERT_TRUE (pumpUntil ([&]
                            { return seen > 0; }));
    EXPECT_EQ (seen, 200u);
    // A repeating callback that stopped itself must not be armed again after it returns.
    EXPECT_FALSE (callbacks.isCallbackLive (id)) << "no entry comes back after it";
    EXPECT_FALSE (callbacks.isTimerRunning (id));
}

TEST (DelayedCallbacksTest, aCallbackMayStopItselfAndScheduleTheNextOne)
{
    qvf::DelayedCallbacks callbacks;
    std::vector<int> order;
    int first = 0, second = 0;

    first = callbacks.callAfterDelay ([&]
                                      {
                                          callbacks.stopCallback (first);
                                          order.push_back (1);
                                          // Scheduling from inside a running callback hands out
                                          // the next id, 202. The new one-shot runs after the
                                          // first callback has returned.
                                          second = callbacks.callAfterDelay ([&] { order.push_back (2); }, 5, true); },
                                      5, false);

    ASSERT_TRUE (pumpUntil ([&]
                            { return order.size() == 2; }));
    EXPECT_EQ (order, (std::vector<int> { 1, 2 }));
    EXPECT_EQ (second, 202);
    EXPECT_FALSE (callbacks.isCallbackLive (first));
    EXPECT_FALSE (callbacks.isCallbackLive (second));
}

// A widget's deferred work may close the widget (a dialog's timed dismissal): once the callback
// has returned nothing of the deleted object may be read (AddressSanitizer catches that).
TEST (DelayedCallbacksTest, aCallbackMayDeleteItsOwnerWhileItRuns)
{
    for (const bool oneShot : { true, false })
    {
        // The owner lives on the heap so the callback can destroy it through the unique_ptr, which
        // it captures by reference.
        auto owner = std::make_unique<qvf::DelayedCallbacks>();
        auto* raw = owner.get();
        int runs = 0;

        raw->callAfterDelay ([&owner, &runs]
                             {
                                 ++runs;
                                 // This deletes the very DelayedCallbacks whose callback is
                                 // running, for both the one-shot and the repeating case.
                                 owner.reset(); },
                             5, oneShot);

        ASSERT_TRUE (pumpUntil ([&]
                                { return owner == nullptr; }))
            << (oneShot ? "one-shot" : "repeating");
        // The extra pumping gives a repeating timer that outlived its owner a chance to fire
        // again. The count must still be exactly 1.
        qvf::test::pumpMessages (30);
        EXPECT_EQ (runs, 1) << (oneShot ? "one-shot" : "repeating");
    }
}
} // namespace
