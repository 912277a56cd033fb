#include "qvf_plugin/common/ProcessExitGuard.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace qvf
{
namespace
{
std::atomic<int> liveGuards { 0 };
std::once_flag exitHandlerRegistered;
std::atomic<bool> parkingTried { false };

/** The lock the exiting thread keeps for the rest of the process; never released or deleted. */
std::atomic<juce::MessageManager::Lock*> heldLock { nullptr };

void parkAtExit()
{
    ProcessExitGuard::parkMessageThread();
}

/** Takes the lock, giving up after the time-out. */
bool enterWithin (const juce::MessageManager::Lock& lock, int timeoutMs)
{
    std::mutex mutex;
    std::condition_variable finished;
    bool entered = false, done = false;

    std::thread watchdog ([&]
                          {
        std::unique_lock<std::mutex> guard (mutex);

        if (! finished.wait_for (guard, std::chrono::milliseconds (timeoutMs), [&] { return done; }))
            lock.abort(); });

    entered = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (mutex);
        done = true;
    }

    finished.notify_one();
    watchdog.join();
    return entered;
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

    auto lock = std::make_unique<juce::MessageManager::Lock>();

    if (! enterWithin (*lock, parkTimeoutMs))
        return false;

    heldLock = lock.release();
    return true;
}
} // namespace qvf
