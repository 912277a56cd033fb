#pragma once

#include "qvf_core/SharedTimer.h"
#include "qvf_plugin/interthread/LockFreeCallQueue.h"

#include <juce_events/juce_events.h>

namespace qvf
{
/** The three call rings of one plug-in instance and the timer that runs the ring towards the
    message thread:

    - toMessageThread: written on the audio thread (the engine's router messages), run here every
      50 ms on the message thread;
    - toAudioThread: written on the message thread (audio-thread copy updates, relayed messages),
      run by the processor at the start of every audio block;
    - earlyToAudioThread: written on the message thread, run at the start of every block before
      toAudioThread.

    Owned by the processor base. Constructed and destroyed on the message thread; the destructor
    runs no record (the processor's teardown runs them first, see runAllPending).
*/
class PluginJobQueues : private SharedTimer
{
public:
    static constexpr int ringCapacity = 16384;
    static constexpr int drainIntervalMs = 50;

    PluginJobQueues();
    ~PluginJobQueues() override;

    LockFreeCallQueue& getToMessageThread() noexcept { return toMessageThread; }
    LockFreeCallQueue& getToAudioThread() noexcept { return toAudioThread; }
    LockFreeCallQueue& getEarlyToAudioThread() noexcept { return earlyToAudioThread; }

    /** Audio thread, at the start of every block: runs earlyToAudioThread, then toAudioThread,
        each until it is empty. */
    void runPendingTowardsAudioThread();

    /** Any thread: all three rings drop every post from now on (teardown). */
    void closeAll() noexcept;

    /** Teardown, on the destroying thread once the audio thread has stopped: runs every record
        still waiting in earlyToAudioThread, then toAudioThread, then toMessageThread. */
    void runAllPending();

private:
    void timerCallback() override;

    LockFreeCallQueue toMessageThread { ringCapacity };
    LockFreeCallQueue toAudioThread { ringCapacity };
    LockFreeCallQueue earlyToAudioThread { ringCapacity };

    JUCE_DECLARE_NON_COPYABLE (PluginJobQueues)
};
} // namespace qvf
