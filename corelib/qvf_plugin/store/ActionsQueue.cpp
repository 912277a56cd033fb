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

    // Newest queue first. A queue made by a replayed call is not drained by this replay; one
    // destroyed by it is skipped (remove moves the replay on).
    Replay replay { newest, replays };
    replays = &replay;

    struct Restore
    {
        Replay*& innermost;
        Replay* outer;
        ~Restore() { innermost = outer; }
    } restore { replays, replay.outer };

    while (auto* queue = replay.next)
    {
        replay.next = queue->older;
        queue->drain();
    }
}

void ActionsQueue::SharedFlag::add (ActionsQueue& queue) noexcept
{
    queue.older = newest;

    if (newest != nullptr)
        newest->newer = &queue;

    newest = &queue;
}

void ActionsQueue::SharedFlag::remove (ActionsQueue& queue) noexcept
{
    for (auto* replay = replays; replay != nullptr; replay = replay->outer)
        if (replay->next == &queue)
            replay->next = queue.older;

    if (queue.older != nullptr)
        queue.older->newer = queue.newer;

    if (queue.newer != nullptr)
        queue.newer->older = queue.older;
    else
        newest = queue.older;

    queue.older = queue.newer = nullptr;
}

bool ActionsQueue::SharedFlag::isHeldByCurrentThread() const noexcept
{
    // Only the holder can ever read its own id here, so relaxed ordering is enough.
    return holdingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

ActionsQueue::ActionsQueue()
    : flag (&sharedFlag)
{
    flag->add (*this);
}

ActionsQueue::~ActionsQueue()
{
    flag->remove (*this);

    if (draining != nullptr)
        *draining = true;
}

void ActionsQueue::drain()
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
