#pragma once

#include "qvf_core/ErrorQueueBase.h"
#include "qvf_plugin/interthread/AutoMessageHandler.h"

namespace qvf
{
/** The editor's own list of error texts that arrive as a router message ("notify/error"): each
    message becomes a "NOTICE" entry of level 2 owned by this queue; beyond five pending entries
    new ones are dropped silently.

    Owned by the ErrorMessageManager. Built and destroyed on the message thread; the message may
    be sent from any thread (the router delivers on the sender's thread), and the count and the
    append happen under one lock.
*/
class MessageBasedErrorQueue : public ErrorQueueBase
{
public:
    static constexpr const char* noticeLevelName = "NOTICE";
    static constexpr int noticeLevel = 2;

    /** Subscribes to the named message through the proxy's router. */
    MessageBasedErrorQueue (MessageRouterProxy& router, const juce::String& messageName);

    /** Any thread. Queues the text of the value as a notice; returns false when five are pending
        already and the text was dropped. */
    bool addMessage (const juce::var& value);

private:
    AutoMessageHandler<MessageRouterProxy> messageHandler;

    JUCE_DECLARE_NON_COPYABLE (MessageBasedErrorQueue)
};
} // namespace qvf
