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

    /** The host's preparing thread, never during a block (prepareToPlay): waits for a run of the
        rings towards the audio thread on the message thread to end, runs them, and leaves them to
        the blocks from now on. */
    void audioThreadStarts();

    /** The host's thread, once blocks have stopped (releaseResources): runs the rings towards the
        audio thread, and from now until audioThreadStarts the timer runs them on the message
        thread, so that what waits for a block that may never come (a replaced copy of the state,
        with the names it holds) is let go. */
    void audioThreadStops();

    /** Any thread but the audio thread: while the blocks are stopped, runs the rings towards the
        audio thread here, as the timer does, unless another thread is running them, preparing or
        releasing right now (it never waits for one). */
    void runTowardsAudioThreadWhileStopped();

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

    // The rings towards the audio thread have one reader at a time: the blocks, or while they are
    // stopped, the thread holding the lock. Only the preparing and releasing threads, the timer and
    // runTowardsAudioThreadWhileStopped take the lock; the blocks never do, since the host runs
    // none while an instance is inactive. Until the first release the blocks may run at any time
    // (a host need not prepare before the first block), and nothing older than the newest copy of
    // the state waits for them meanwhile.
    juce::CriticalSection audioSideLock;
    bool audioThreadStopped = false;

    JUCE_DECLARE_NON_COPYABLE (PluginJobQueues)
};
} // namespace qvf
