#include "qvf_plugin/interthread/PluginJobQueues.h"

namespace qvf
{
PluginJobQueues::PluginJobQueues()
{
    startTimer (drainIntervalMs);
}

PluginJobQueues::~PluginJobQueues()
{
    stopTimer();
}

void PluginJobQueues::runPendingTowardsAudioThread()
{
    earlyToAudioThread.runPending();
    toAudioThread.runPending();
}

void PluginJobQueues::audioThreadStarts()
{
    const juce::ScopedLock lock (audioSideLock);
    audioThreadStopped = false;
    runPendingTowardsAudioThread();
}

void PluginJobQueues::audioThreadStops()
{
    const juce::ScopedLock lock (audioSideLock);
    audioThreadStopped = true;
    runPendingTowardsAudioThread();
}

void PluginJobQueues::closeAll() noexcept
{
    toMessageThread.close();
    toAudioThread.close();
    earlyToAudioThread.close();
}

void PluginJobQueues::runAllPending()
{
    earlyToAudioThread.runPending();
    toAudioThread.runPending();
    toMessageThread.runPending();
}

void PluginJobQueues::runTowardsAudioThreadWhileStopped()
{
    // Never waits for a host thread preparing or releasing the instance, which may be waiting for
    // the message thread itself: the timer's next tick tries again.
    const juce::ScopedTryLock lock (audioSideLock);

    if (lock.isLocked() && audioThreadStopped)
        runPendingTowardsAudioThread();
}

void PluginJobQueues::timerCallback()
{
    toMessageThread.runPending();
    runTowardsAudioThreadWhileStopped();
}
} // namespace qvf
