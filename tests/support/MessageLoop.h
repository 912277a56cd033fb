#pragma once

#include <functional>
#include <juce_events/juce_events.h>

namespace qvf::test
{
/** Runs the message loop on the calling (message) thread for the given time. */
void pumpMessages (int milliseconds);

/** Runs the message loop until the condition holds or the time-out passes; returns the
    condition's last value. Use this instead of sleeping when waiting for timers or async work. */
bool pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 5000);
} // namespace qvf::test
