#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdint>
#include <limits>
#include <list>
#include <memory>
#include <type_traits>

namespace qvf
{
/** The calls one action list (see Actions) recorded while a whole subtree was being swapped.

    While the message thread swaps a subtree (a preset replacing "current", the settings file
    being re-read), observers must not see the half-built tree: the swapping code holds the
    process-wide sharedFlag, every list called on that thread records its calls here instead of
    running them, and releasing the flag replays every queue synchronously, the most recently
    created queue first, each in the order its calls were recorded.

    Only the holding thread records. A list called on any other thread (the audio thread changing
    its own copy of the state) runs at once even during a hold, so that queue storage is touched
    by the message thread alone and nothing is allocated on the audio thread.

    Created, drained and destroyed on the message thread.
*/
class ActionsQueue
{
public:
    /** The process-wide switch between running calls at once and recording them, and the list of
        the queues holding recorded calls. A session of many instances has thousands of queues,
        nearly all of them empty: a queue joins the list only with its first recorded call, so a
        release visits only those, and joining and leaving cost no search of all the queues. */
    class SharedFlag
    {
    public:
        /** Starts recording the calls made on this thread. No nesting: release before holding
            again. Message thread. */
        void hold();

        /** Stops recording, then replays every recorded call of every queue before returning.
            Message thread. */
        void release();

        /** True while this thread holds the flag, i.e. while calls made here must be recorded.
            Any thread; one relaxed atomic load, no allocation. */
        bool isHeldByCurrentThread() const noexcept;

    private:
        friend class ActionsQueue;

        /** A replay in progress, on the message thread's stack; replays nest when a replayed call
            releases the flag again. */
        struct Replay
        {
            ActionsQueue* next = nullptr;                                       // the queue to drain next
            std::uint64_t draining = std::numeric_limits<std::uint64_t>::max(); // the age of the one draining now
            Replay* outer = nullptr;
        };

        /** Puts the queue into the list, among the others by its age, and into the replays in
            progress that have yet to reach that age. */
        void add (ActionsQueue& queue) noexcept;

        /** Takes the queue out of the list; a replay in progress goes on with the next older one. */
        void remove (ActionsQueue& queue) noexcept;

        std::atomic<juce::Thread::ThreadID> holdingThread { nullptr };
        std::uint64_t queuesMade = 0;
        ActionsQueue* newest = nullptr; // of the queues holding recorded calls
        Replay* replays = nullptr;      // the innermost replay in progress
    };

    /** A recorded call. */
    class QueueItemType
    {
    public:
        virtual ~QueueItemType() = default;
        virtual void execute() = 0;
    };

    /** A recorded call holding its own copies of the arguments. */
    template <typename Call>
    class QueueItem final : public QueueItemType
    {
    public:
        explicit QueueItem (Call callToKeep) : call (std::move (callToKeep)) {}
        void execute() override { call(); }

    private:
        Call call;
    };

    /** Takes its age from sharedFlag. Message thread. */
    ActionsQueue();

    /** Unregisters and drops every recorded call unrun. May run inside one of its own replayed
        calls; the replay then stops. Message thread. */
    ~ActionsQueue();

    /** Appends a call to replay at the release. Only on the thread holding sharedFlag. */
    template <typename Call>
    void record (Call&& call)
    {
        jassert (flag->isHeldByCurrentThread()); // recording from another thread would race with the drain

        if (! listed)
            flag->add (*this);

        items.push_back (std::make_unique<QueueItem<std::decay_t<Call>>> (std::forward<Call> (call)));
    }

    bool isEmpty() const noexcept { return items.empty(); }

private:
    /** Replays and deletes the recorded calls, oldest first. */
    void drain();

    SharedFlag* const flag;
    const std::uint64_t age;       // the order of making: greater is newer
    bool listed = false;           // in the flag's list, from the first recorded call to the end of the drain
    ActionsQueue* older = nullptr; // the neighbours in the flag's list
    ActionsQueue* newer = nullptr;
    std::list<std::unique_ptr<QueueItemType>> items; // no memory while empty, as a queue mostly is
    bool* draining = nullptr;                        // set by the destructor while a replay runs

    JUCE_DECLARE_NON_COPYABLE (ActionsQueue)
};

/** The one flag of the process, shared by every observer of every plug-in instance: while one
    instance swaps its tree, all instances' message-thread observers record. */
extern ActionsQueue::SharedFlag sharedFlag;
} // namespace qvf
