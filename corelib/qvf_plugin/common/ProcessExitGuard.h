#pragma once

#include <juce_events/juce_events.h>

namespace qvf
{
/** Keeps this library's message thread away from the process's static objects once the process
    exits.

    A host may call exit() while instances are still alive. exit() then runs the exit handlers and
    destroys the static objects of every loaded library (JUCE's string pool among them), while the
    message thread that JUCE's VST3 client runs inside this library, stopped only when the last
    instance is released, would go on delivering timers, asynchronous updates and queued messages
    into them.

    One guard lives in every processor, as its first member. The first guard of the process
    registers an exit handler; exit handlers registered after a static object was built run before
    it is destroyed. When instances are alive at exit, the handler parks the message thread: the
    exiting thread takes JUCE's message-manager lock and keeps it for the rest of the process, so
    the message thread delivers nothing more, while the exiting thread itself may still do what
    needs the lock (an exit handler of the host saving an instance's state, say). The wait for the
    lock is bounded (parkTimeoutMs): an exit from a thread the message thread waits on, or with the
    message thread stopped, goes on without it. An exit on the message thread itself, or by a thread
    already holding the lock, needs no parking: nothing else is delivered while it runs.

    Any thread; construction and destruction only count.
*/
class ProcessExitGuard
{
public:
    ProcessExitGuard();
    ~ProcessExitGuard();

    /** The longest the exit handler waits for the message-manager lock. */
    static constexpr int parkTimeoutMs = 2000;

    /** What the exit handler does; any thread. Parks the message thread when instances are alive,
        at most once per process; returns whether the message thread is parked now. */
    static bool parkMessageThread();

private:
    JUCE_DECLARE_NON_COPYABLE (ProcessExitGuard)
};
} // namespace qvf
