#include "qvf_plugin/common/ProcessExitGuard.h"

#include <atomic>
#include <cstdlib>
#include <mutex>

namespace qvf
{
namespace
{
std::atomic<int> liveGuards { 0 };
std::once_flag exitHandlerRegistered;

/** Delivered on the message thread at exit: says it has arrived, then holds the thread for the
    rest of the process. Never deleted: the parked thread waits on it until the process ends. */
class ParkingMessage : public juce::MessageManager::MessageBase
{
public:
    void messageCallback() override
    {
        arrived.signal();
        release.wait (-1);
    }

    juce::WaitableEvent arrived { true };

private:
    juce::WaitableEvent release;
};

std::atomic<ParkingMessage*> parkingMessage { nullptr };

void parkAtExit()
{
    ProcessExitGuard::parkMessageThread();
}
} // namespace

ProcessExitGuard::ProcessExitGuard()
{
    liveGuards.fetch_add (1);
    std::call_once (exitHandlerRegistered, [] { std::atexit (parkAtExit); });
}

ProcessExitGuard::~ProcessExitGuard()
{
    liveGuards.fetch_sub (1);
}

bool ProcessExitGuard::parkMessageThread()
{
    if (auto* parked = parkingMessage.load())
        return parked->arrived.wait (0);

    // With no instance left, nothing of ours is alive to be delivered to (and the client has
    // stopped its message thread).
    if (liveGuards.load() == 0)
        return false;

    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr || messageManager->isThisTheMessageThread()
        || messageManager->currentThreadHasLockedMessageManager())
        return false;

    auto* message = new ParkingMessage();
    message->incReferenceCount(); // ours, never given back

    ParkingMessage* expected = nullptr;

    if (! parkingMessage.compare_exchange_strong (expected, message))
    {
        message->decReferenceCount();
        return expected->arrived.wait (parkTimeoutMs);
    }

    return message->post() && message->arrived.wait (parkTimeoutMs);
}
} // namespace qvf
