#pragma once

#include <juce_events/juce_events.h>

#include <atomic>

namespace qvf
{
/** A timer for the objects every plug-in instance makes one of (its job queues, its store's
    copies, its parameter database, its settings file). Each juce::Timer is one more entry in JUCE's
    timer thread, which re-sorts its list and wakes at every start and every call, so a session of
    a hundred instances would keep hundreds of them. Here every SharedTimer of one period is called
    from one juce::Timer of the process, in the order they were started, on the message thread.

    The interface is juce::Timer's: a class changes its base and nothing else. One difference: the
    first call comes at the next tick of the period's timer, which may be sooner than a whole period
    after the start.

    Start and stop from any thread, as with juce::Timer; a timer stopped on another thread may still
    be in its callback, so an owner that is destroyed off the message thread holds the
    message-manager lock (the plug-in's instances do). The callback runs on the message thread.
*/
class SharedTimer
{
public:
    SharedTimer();

    /** Stops the timer. */
    virtual ~SharedTimer();

    /** Message thread, every intervalMs while the timer runs. */
    virtual void timerCallback() = 0;

    /** Any thread. Starts the timer with this period (at least 1 ms); a timer already running with
        the same period keeps its place in the order. */
    void startTimer (int intervalMs);

    /** Any thread. No further call starts after this returns (on the message thread, also none
        from a tick that is under way). */
    void stopTimer() noexcept;

    bool isTimerRunning() const noexcept { return periodMs.load() > 0; }
    int getTimerInterval() const noexcept { return periodMs.load(); }

private:
    class Registry;

    juce::SharedResourcePointer<Registry> registry;
    std::atomic<int> periodMs { 0 };

    JUCE_DECLARE_NON_COPYABLE (SharedTimer)
};
} // namespace qvf
