#include "qvf_plugin/common/ProcessExitGuard.h"

#include "qvf_plugin/common/BoundedMessageManagerLock.h"

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace qvf
{
namespace
{
std::atomic<int> liveGuards { 0 };
std::once_flag exitHandlerRegistered;
std::atomic<bool> parkingTried { false };

/** The lock the exiting thread keeps for the rest of the process; never released or deleted. */
std::atomic<BoundedMessageManagerLock*> heldLock { nullptr };

void parkAtExit()
{
    ProcessExitGuard::parkMessageThread();
}
} // namespace

ProcessExitGuard::ProcessExitGuard()
{
    liveGuards.fetch_add (1);
    std::call_once (exitHandlerRegistered, []
                    { std::atexit (parkAtExit); });
}

ProcessExitGuard::~ProcessExitGuard()
{
    liveGuards.fetch_sub (1);
}

bool ProcessExitGuard::parkMessageThread()
{
    if (parkingTried.exchange (true))
        return heldLock.load() != nullptr;

    // With no instance left, nothing of ours is alive to be delivered to (and the client has
    // stopped its message thread).
    if (liveGuards.load() == 0)
        return false;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // On the message thread, or holding its lock, this thread is the only one delivering.
    if (messageManager == nullptr || messageManager->currentThreadHasLockedMessageManager())
        return false;

    auto lock = std::make_unique<BoundedMessageManagerLock> (parkTimeoutMs);

    if (! lock->isLocked())
        return false;

    heldLock = lock.release();
    return true;
}
} // namespace qvf
