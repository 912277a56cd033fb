#pragma once

#include "qvf_core/SharedTimer.h"
#include "qvf_plugin/interthread/LockFreeCallQueue.h"

#include <juce_events/juce_events.h>

#include <memory>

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

    static constexpr int ringStorageSize = LockFreeCallQueue::getStorageSize (ringCapacity);

    std::byte* ringStorage (int ring) noexcept { return ringBytes.get() + ring * ringStorageSize; }

    // The three rings' storage in one allocation, left uncleared: the allocator touches one new
    // page for it where it would touch one per ring, and a ring's pages become memory only as far
    // as its traffic reaches. Declared first, it outlives the rings, whose destructors still read it.
    std::unique_ptr<std::byte[]> ringBytes { new std::byte[3 * (std::size_t) ringStorageSize] };
    // The ring towards the audio thread takes the first storage, whose first page the allocator
    // has touched already: it carries the audio thread's first copy of the state while the
    // instance is made.
    LockFreeCallQueue toMessageThread { ringCapacity, ringStorage (1) };
    LockFreeCallQueue toAudioThread { ringCapacity, ringStorage (0) };
    LockFreeCallQueue earlyToAudioThread { ringCapacity, ringStorage (2) };

    JUCE_DECLARE_NON_COPYABLE (PluginJobQueues)
};
} // namespace qvf
