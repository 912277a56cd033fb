#pragma once

#include "qvf_plugin/interthread/QvfMessageHandler.h"

#include <map>
#include <vector>

namespace qvf
{
/** The message hub of one plug-in instance. Components that know nothing of each other send and
    receive Msg values through it: message names are numbered on first use, handlers subscribe by
    number, and a send calls every subscribed handler before it returns.

    Owned by the processor base. Message thread only: it takes no lock. Audio-thread code posts
    its messages through a call ring instead (CriticalThreadMessageRouter).

    Handlers may subscribe, unsubscribe or be destroyed (after removing themselves) while a
    message is being delivered: a handler removed during a delivery is not called by it any more,
    a handler added to the list being delivered is called by it.
*/
class MessageRouter
{
public:
    MessageRouter();
    ~MessageRouter();

    /** The number of a message name, handed out on the first request: the first name an instance
        uses gets 0, the next new one 1, and so on. Names are compared case-sensitively. */
    int getMessageId (const juce::String& name);

    /** The name that was given the number, or an empty string for a number never handed out
        (fixed numbers included). */
    juce::String getMessageName (int id) const;

    /** Appends the handler to the number's list. No duplicate check: a handler added twice is
        called twice per message. */
    void addHandler (int id, QvfMessageHandler* handler);

    /** True when at least one handler is subscribed to the number (catch-all handlers aside). */
    bool hasHandlers (int id) const;

    /** True once any handler has subscribed to the number, even when all have gone since: a
        list, once made, stays. */
    bool hasHandlerList (int id) const;

    /** Appends the handler to the list of handlers that receive every message, before the
        number's own handlers. */
    void addCatchAllHandler (QvfMessageHandler* handler);

    /** Removes every occurrence of the handler from every list; the others keep their order. The
        pointer is only compared, never dereferenced, so a dangling one is harmless. */
    void removeHandler (QvfMessageHandler* handler);

    /** Empties every handler list (names and numbers stay). The processor calls it when it goes,
        so that handlers destroyed after it find nothing to remove. */
    void removeAllHandlers();

    /** Calls the catch-all handlers, then the handlers of the message's number, in order of
        subscription, and returns when all have run. */
    void sendMessage (const Msg& message);

private:
    using HandlerList = std::vector<QvfMessageHandler*>;
    struct Delivery;

    void deliver (HandlerList& list, const Msg& message);
    void removeFrom (HandlerList& list, QvfMessageHandler* handler);

    int nextId = 0;
    std::map<juce::String, int> nameToId;
    std::map<int, juce::String> idToName;
    std::map<int, HandlerList> handlers; // a list, once created, is only ever emptied
    HandlerList catchAllHandlers;
    Delivery* activeDeliveries = nullptr; // innermost delivery in progress, linked outward

    JUCE_DECLARE_NON_COPYABLE (MessageRouter)
};
} // namespace qvf
