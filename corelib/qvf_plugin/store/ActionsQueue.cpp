#include "qvf_plugin/store/ActionsQueue.h"

namespace qvf
{
ActionsQueue::SharedFlag sharedFlag;

void ActionsQueue::SharedFlag::hold()
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (holdingThread.load() == nullptr); // holds do not nest: release the first one before holding again
    holdingThread.store (juce::Thread::getCurrentThreadId());
}

void ActionsQueue::SharedFlag::release()
{
    JUCE_ASSERT_MESSAGE_THREAD
    holdingThread.store (nullptr);
    sendSynchronousChangeMessage();
}

bool ActionsQueue::SharedFlag::isHeldByCurrentThread() const noexcept
{
    // Only the holder can ever read its own id here, so relaxed ordering is enough.
    return holdingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

ActionsQueue::ActionsQueue()
    : flag (&sharedFlag)
{
    flag->addChangeListener (this);
}

ActionsQueue::~ActionsQueue()
{
    flag->removeChangeListener (this);

    if (draining != nullptr)
        *draining = true;
}

void ActionsQueue::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // A replayed call may destroy this queue (its list's owner ending its subscription).
    bool destroyed = false;
    auto* const outerDrain = draining;
    draining = &destroyed;

    while (! items.empty())
    {
        // Off the queue before it runs: a release inside the call drains the rest of this queue,
        // and must neither run this item a second time nor delete it while it is running.
        auto item = std::move (items.front());
        items.pop_front();
        item->execute();

        if (destroyed)
        {
            if (outerDrain != nullptr)
                *outerDrain = true;

            return;
        }
    }

    draining = outerDrain;
}
} // namespace qvf
