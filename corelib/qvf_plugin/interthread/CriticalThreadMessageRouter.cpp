/*
 * Fans router messages out to audio-thread handlers through one ring and carries audio-thread
 * messages back to the router through another. The relay subscribes itself to the router once per
 * message number, when that number gets its first handler. Each message it receives then becomes
 * one posted record per handler of that number.
 */
#include "qvf_plugin/interthread/CriticalThreadMessageRouter.h"

#include <juce_events/juce_events.h>

namespace qvf
{
CriticalThreadMessageRouter::CriticalThreadMessageRouter (MessageRouter& routerToUse,
                                                          LockFreeCallQueue& ringToAudioThread,
                                                          LockFreeCallQueue& ringToMessageThread)
    : router (routerToUse),
      toAudioThread (ringToAudioThread),
      toMessageThread (ringToMessageThread)
{
}

CriticalThreadMessageRouter::~CriticalThreadMessageRouter()
{
    // A single removeHandler call drops this relay's subscriptions to every number at once.
    router.removeHandler (this);
}

void CriticalThreadMessageRouter::addHandler (int id, CriticalThreadMessageHandler* handler)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (handler != nullptr);

    // operator[] makes an empty list for a new number, and the empty check below uses that to tell
    // a first handler from a later one.
    auto& list = handlers[id];

    // One router subscription per number: a second one would relay every message once more to
    // every handler of that number.
    if (list.empty())
        router.addHandler (id, this);

    list.push_back (handler);
}

void CriticalThreadMessageRouter::handleMessage (const Msg& message)
{
    const auto found = handlers.find (message.id);

    if (found == handlers.end())
        return;

    // Handlers are posted in the order they were added, so their records run in that order on the
    // audio thread.
    for (auto* handler : found->second)
        toAudioThread.post (*handler, &CriticalThreadMessageHandler::handleCriticalThreadMessage, message);
}

bool CriticalThreadMessageRouter::postToMessageThread (const Msg& message)
{
    // The record stores a copy of the message, so the caller's Msg may go out of scope as soon as
    // this returns.
    return toMessageThread.post (router, &MessageRouter::sendMessage, message);
}
} // namespace qvf
