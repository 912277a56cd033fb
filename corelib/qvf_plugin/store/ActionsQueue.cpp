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

    // Newest queue first. A queue that records during the replay (inside a nested hold) joins
    // it when it is older than the queue draining now; one destroyed by it is skipped.
    Replay replay { newest, std::numeric_limits<std::uint64_t>::max(), replays };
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
        replay.draining = queue->age;
        queue->drain();
    }
}

void ActionsQueue::SharedFlag::add (ActionsQueue& queue) noexcept
{
    // Few queues hold calls at a time: the walk to the queue's place is short.
    ActionsQueue* after = nullptr; // the next newer queue
    auto* before = newest;         // the next older one

    while (before != nullptr && before->age > queue.age)
    {
        after = before;
        before = before->older;
    }

    queue.older = before;
    queue.newer = after;

    if (before != nullptr)
        before->newer = &queue;

    if (after != nullptr)
        after->older = &queue;
    else
        newest = &queue;

    queue.listed = true;

    for (auto* replay = replays; replay != nullptr; replay = replay->outer)
        if (queue.age < replay->draining && (replay->next == nullptr || queue.age > replay->next->age))
            replay->next = &queue;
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
    queue.listed = false;
}

bool ActionsQueue::SharedFlag::isHeldByCurrentThread() const noexcept
{
    // Only the holder can ever read its own id here, so relaxed ordering is enough.
    return holdingThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId();
}

ActionsQueue::ActionsQueue()
    : flag (&sharedFlag),
      age (sharedFlag.queuesMade++)
{
}

ActionsQueue::~ActionsQueue()
{
    if (listed)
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

    if (listed)
        flag->remove (*this);
}
} // namespace qvf
