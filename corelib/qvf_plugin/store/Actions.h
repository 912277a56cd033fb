#pragma once

#include "qvf_plugin/store/ActionsQueue.h"

#include <deque>
#include <functional>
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
*/
template <typename... Args>
class Actions<void (Args...)>
{
public:
    using Function = std::function<void (Args...)>;

    Actions() = default;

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
                          {
                              std::apply ([this] (auto&... copies) { call (copies...); }, stored);
                          });
            return;
        }

        // By index over a deque: a callback may append to this list without invalidating the
        // function that is running.
        for (size_t i = 0; i < functions.size(); ++i)
            functions[i] (args...);
    }

private:
    ActionsQueue::SharedFlag& flag = sharedFlag;
    std::deque<Function> functions;
    ActionsQueue queue;

    JUCE_DECLARE_NON_COPYABLE (Actions)
};
} // namespace qvf
