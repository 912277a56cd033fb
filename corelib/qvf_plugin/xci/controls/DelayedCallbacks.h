#pragma once

#include <juce_events/juce_events.h>

#include <functional>
#include <map>

namespace qvf
{
/** Runs stored functions after a delay, once or repeatedly, each under its own id. Ids start at
    201 and are never reused. Widgets derive from it for their deferred and periodic work; the
    callbacks die with the object.

    A callback may stop its own id, schedule new ones, or delete the object, while it runs (a
    one-shot id is no longer live by then). A delay of 0 hands out an id
    and stores nothing: that callback never runs. Message thread only. */
class DelayedCallbacks : public juce::MultiTimer
{
public:
    static constexpr int firstId = 201;

    DelayedCallbacks();
    ~DelayedCallbacks() override;

    /** Schedules `callback` every `delayMs` (once when `oneShot`) and returns its new id. */
    int callAfterDelay (std::function<void()> callback, int delayMs, bool oneShot);

    /** Stops the id's timer and forgets its callback; an id that is not live is ignored. */
    void stopCallback (int id);

    /** True while the id has a stored callback. */
    bool isCallbackLive (int id) const;

    void timerCallback (int id) override;

private:
    int lastId = firstId - 1;
    std::map<int, std::function<void()>> callbacks;
    std::map<int, bool> oneShotFlags;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DelayedCallbacks)
};
} // namespace qvf
