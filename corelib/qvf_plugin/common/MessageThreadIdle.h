#pragma once

#include <poll.h>

#include <vector>

namespace qvf
{
/** What the plug-in's own message thread does on Linux when a round finds nothing to dispatch.

    JUCE's plug-in message thread then sleeps a millisecond. A host thread that asks for the
    message-manager lock meanwhile (JUCE's client does so whenever it makes or drops an instance,
    and the product when it restores a state) waits out the sleep, so a host opening a session of
    a hundred instances waits it out a hundred times. This waits as long at most, and ends as soon
    as anything the message loop listens to (a posted message, the display's events) has arrived.

    A wait that ended early for something the next round then found nothing to dispatch for (a
    descriptor whose callback leaves it readable) makes the following wait a plain sleep, so such
    a descriptor never keeps the thread spinning: at worst it wakes twice as often as JUCE's own
    loop.

    The plug-in's VST3 client is built with its message thread using one of these
    (cmake/QvfJuce.cmake). Message thread only; one per run of the thread.
*/
class MessageThreadIdle
{
public:
    explicit MessageThreadIdle (int longestWaitMilliseconds = 1);

    /** After a round that dispatched something. */
    void dispatched() noexcept { endedEarly = false; }

    /** After a round that found nothing: returns when the loop has something to dispatch, or
        after the longest wait. */
    void wait();

private:
    const int longestWaitMs;
    bool endedEarly = false;
    std::vector<pollfd> watched;
};
} // namespace qvf
