#include "qvf_plugin/common/BoundedMessageManagerLock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace qvf
{
BoundedMessageManagerLock::BoundedMessageManagerLock (int timeoutMilliseconds)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return;

    // Here JUCE's lock has nothing to take, and nothing to give back when it goes.
    if (messageManager->currentThreadHasLockedMessageManager())
    {
        locked = true;
        return;
    }

    // JUCE's tryEnter waits until the message thread takes the lock or the wait is aborted: a
    // watch aborts it when the time is up.
    std::mutex mutex;
    std::condition_variable settled;
    bool done = false;

    std::thread watch ([&]
                       {
        std::unique_lock<std::mutex> guard (mutex);

        if (! settled.wait_for (guard, std::chrono::milliseconds (timeoutMilliseconds), [&] { return done; }))
            lock.abort(); });

    locked = lock.tryEnter();

    {
        const std::lock_guard<std::mutex> guard (mutex);
        done = true;
    }

    settled.notify_one();
    watch.join();
}
} // namespace qvf
