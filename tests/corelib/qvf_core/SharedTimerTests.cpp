/*
 * Tests that timers started with the same period are called together on the message thread, in the
 * order they were started. They also cover stopping, destroying and starting timers from inside a
 * call, and moving a timer to a new period. JournalTimer appends its number to a shared journal on
 * each call and then runs an optional action, so a test can read the call order from the journal
 * and change other timers mid-tick. ticksOf splits that journal into one group per tick, assuming
 * each tick calls the same number of timers.
 */
#include "qvf_core/SharedTimer.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace
{
/** A shared timer that writes its name into a common journal at every call, then runs an action. */
class JournalTimer : public qvf::SharedTimer
{
public:
    JournalTimer (std::vector<int>& journalToUse, int nameToWrite) : journal (journalToUse),
                                                                     name (nameToWrite) {}
    // Stopping in the destructor keeps a destroyed timer from being called; the second test relies
    // on this when it resets a timer during a tick.
    ~JournalTimer() override { stopTimer(); }

    void timerCallback() override
    {
        JUCE_ASSERT_MESSAGE_THREAD
        journal.push_back (name);

        if (onCall)
            onCall();
    }

    std::function<void()> onCall;

private:
    std::vector<int>& journal;
    const int name;
};

/** The journal cut into ticks of `perTick` entries (a partial last tick is left out). */
std::vector<std::vector<int>> ticksOf (const std::vector<int>& journal, size_t perTick)
{
    std::vector<std::vector<int>> ticks;

    // For example, ten entries with perTick 3 give groups starting at 0, 3 and 6, and the tenth
    // entry is dropped because 9 + 3 > 10.
    for (size_t at = 0; at + perTick <= journal.size(); at += perTick)
        ticks.emplace_back (journal.begin() + (std::ptrdiff_t) at, journal.begin() + (std::ptrdiff_t) (at + perTick));

    return ticks;
}

constexpr int period = 5;
} // namespace

TEST (SharedTimer, timersOfOnePeriodAreCalledTogetherInTheOrderTheyStarted)
{
    std::vector<int> journal;
    // They are declared in a different order from the one they are started in, so the order in the
    // journal can only come from the start order.
    JournalTimer second (journal, 2), first (journal, 1), third (journal, 3);

    first.startTimer (period);
    second.startTimer (period);
    third.startTimer (period);
    second.startTimer (period); // running already with this period: keeps its place

    // Nine entries are three full ticks of three timers each.
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.size() >= 9; }));

    first.stopTimer();
    second.stopTimer();
    third.stopTimer();

    for (const auto& tick : ticksOf (journal, 3))
        EXPECT_EQ (tick, (std::vector<int> { 1, 2, 3 }));

    EXPECT_FALSE (first.isTimerRunning());
    const auto calls = journal.size();
    // Pumping for four periods gives a stopped timer several chances to be called wrongly.
    qvf::test::pumpMessages (4 * period);
    EXPECT_EQ (journal.size(), calls) << "a stopped timer was called";
}

TEST (SharedTimer, aTimerStoppedOrDestroyedDuringATickIsNotCalledAgainAndTheOthersKeepTheirTurn)
{
    std::vector<int> journal;
    auto first = std::make_unique<JournalTimer> (journal, 1);
    auto second = std::make_unique<JournalTimer> (journal, 2);
    auto third = std::make_unique<JournalTimer> (journal, 3);
    auto fourth = std::make_unique<JournalTimer> (journal, 4);

    // In its first call, the first timer destroys the second; the third stops itself.
    first->onCall = [&]
    {
        // The second timer is destroyed before its turn in the same tick, so the expected journal
        // has no 2 at all.
        second.reset();
        first->onCall = nullptr;
    };
    third->onCall = [&]
    { third->stopTimer(); };

    for (auto* timer : { first.get(), second.get(), third.get(), fourth.get() })
        timer->startTimer (period);

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.size() >= 7; }));
    first->stopTimer();
    fourth->stopTimer();

    // The first tick gives 1, 3, 4: the second is gone, and the third stops itself after its own
    // call. Every later tick gives 1, 4.
    EXPECT_EQ (std::vector<int> (journal.begin(), journal.begin() + 7), (std::vector<int> { 1, 3, 4, 1, 4, 1, 4 }));
    EXPECT_FALSE (third->isTimerRunning());
}

TEST (SharedTimer, aTimerStartedDuringATickWaitsForTheNextOneAndANewPeriodMovesIt)
{
    std::vector<int> journal;
    JournalTimer first (journal, 1), late (journal, 2), slow (journal, 3);

    first.onCall = [&]
    {
        // Started during the first timer's call, the late timer misses that tick, so the journal
        // runs 1, then 1, 2 on each tick after.
        late.startTimer (period);
        first.onCall = nullptr;
    };
    first.startTimer (period);

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.size() >= 5; }));
    EXPECT_EQ (std::vector<int> (journal.begin(), journal.begin() + 5), (std::vector<int> { 1, 1, 2, 1, 2 }));

    // Moved to a period of its own, the late timer keeps being called while the first stops.
    first.stopTimer();
    late.startTimer (2 * period);
    EXPECT_EQ (late.getTimerInterval(), 2 * period);
    // The slow timer's period is fifty times as long, so its number is not expected among the next
    // three entries.
    slow.startTimer (50 * period);
    // Clearing the journal means the check below sees only the calls made after the period change.
    journal.clear();

    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.size() >= 3; }));
    late.stopTimer();
    slow.stopTimer();
    EXPECT_EQ (std::vector<int> (journal.begin(), journal.begin() + 3), (std::vector<int> { 2, 2, 2 }));
}
