#pragma once

#include "qvf_plugin/store/ActionsQueue.h"

#include <functional>
#include <list>
#include <optional>
#include <tuple>

namespace qvf
{
template <typename Signature>
class Actions;

/** An ordered list of callbacks for one kind of tree event.

    call() runs every callback at once, in order of addition, inside the tree notification that
    caused it. Only while the calling thread holds sharedFlag (a whole subtree being swapped on the
    message thread) is the call recorded instead, with copies of its arguments (a juce::ValueTree
    by handle, so it still names the same node), and replayed when the flag is released; see
    ActionsQueue.

    Built and extended on the message thread, before the list is first called. call() runs on the
    thread that changes the observed tree; on any thread other than the holder it allocates
    nothing and touches no shared state beyond one atomic load, so lists observing the audio
    thread's copy of the state are safe to call there.

    A callback may destroy the list it was called from (a widget ending its own subscription);
    the call then ends after that callback.
*/
template <typename... Args>
class Actions<void (Args...)>
{
public:
    using Function = std::function<void (Args...)>;

    Actions() = default;

    /** May run inside one of its own callbacks (a callback ending its own subscription): the
        callbacks then still running are kept until their calls return, and no further callback
        of this list runs. Message thread. */
    ~Actions()
    {
        if (running == nullptr)
            return;

        for (auto* frame = running; frame != nullptr; frame = frame->outer)
            frame->listDestroyed = true;

        // Moving a list keeps its elements where they are: the running functions stay valid.
        auto* outermost = running;

        while (outermost->outer != nullptr)
            outermost = outermost->outer;

        outermost->orphans.emplace (std::move (functions));
    }

    /** Appends a callback. There is no removal: callbacks live as long as the list. */
    void add (Function function)
    {
        functions.push_back (std::move (function));
    }

    /** Runs every callback with these arguments, or records the call during a hold. */
    void call (Args... args)
    {
        if (flag.isHeldByCurrentThread())
        {
            queue.record ([this, stored = std::make_tuple (std::decay_t<Args> (args)...)]() mutable
                          { std::apply ([this] (auto&... copies)
                                        { call (copies...); },
                                        stored); });
            return;
        }

        // Over a list: a callback may append to it without invalidating the function that is
        // running, and the callbacks appended are reached. The frame notices a callback
        // destroying the list.
        RunningCall frame;
        frame.outer = running;
        running = &frame;

        for (auto function = functions.begin(); function != functions.end(); ++function)
        {
            (*function) (args...);

            if (frame.listDestroyed)
                return;
        }

        running = frame.outer;
    }

private:
    /** One call in progress, on the stack of the thread making it; calls nest when a callback
        causes another event of the same list. */
    struct RunningCall
    {
        RunningCall* outer = nullptr;
        bool listDestroyed = false;
        std::optional<std::list<Function>> orphans; // the outermost call keeps the functions of a destroyed list
    };

    RunningCall* running = nullptr;
    ActionsQueue::SharedFlag& flag = sharedFlag;
    // Lists, which take no memory while empty: of the five lists of a fixation, most stay empty.
    std::list<Function> functions;
    ActionsQueue queue;

    JUCE_DECLARE_NON_COPYABLE (Actions)
};
} // namespace qvf
