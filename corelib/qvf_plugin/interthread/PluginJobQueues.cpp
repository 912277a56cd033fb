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

void PluginJobQueues::timerCallback()
{
    toMessageThread.runPending();
}
} // namespace qvf
