#include "qvf_plugin/xci/controls/DelayedCallbacks.h"

namespace qvf
{
DelayedCallbacks::DelayedCallbacks() = default;

DelayedCallbacks::~DelayedCallbacks() = default;

int DelayedCallbacks::callAfterDelay (std::function<void()> callback, int delayMs, bool oneShot)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (delayMs >= 0); // a negative delay is a caller's mistake; it is treated as 0

    const auto id = ++lastId;

    if (delayMs <= 0 || callback == nullptr)
        return id;

    callbacks[id] = std::move (callback);
    oneShotFlags[id] = oneShot;
    startTimer (id, delayMs);
    return id;
}

void DelayedCallbacks::stopCallback (int id)
{
    JUCE_ASSERT_MESSAGE_THREAD
    callbacks.erase (id);
    oneShotFlags.erase (id);
    stopTimer (id);
}

bool DelayedCallbacks::isCallbackLive (int id) const
{
    return callbacks.find (id) != callbacks.end();
}

void DelayedCallbacks::timerCallback (int id)
{
    const auto entry = callbacks.find (id);

    if (entry == callbacks.end())
    {
        stopTimer (id);
        return;
    }

    // Run a copy, and settle a one-shot id before the call: the callback may stop its own id or
    // delete the object that owns these maps, so nothing here is touched once it has run.
    const auto callback = entry->second;
    const auto flag = oneShotFlags.find (id);

    if (flag != oneShotFlags.end() && flag->second)
        stopCallback (id);

    callback();
}
} // namespace qvf
