/*
 * Numbers message names and delivers each message to a catch-all list, then to its number's own
 * handler list. Every delivery pushes a Delivery record onto a chain headed by activeDeliveries.
 * That lets removals made while handlers run correct the position of each delivery that walks the
 * same list. A handler that sends a message nests a further record, and each record is unlinked by
 * its destructor in reverse order.
 */
#include "qvf_plugin/interthread/MessageRouter.h"

#include <juce_events/juce_events.h>

#include <algorithm>

namespace qvf
{
/** A delivery in progress over one handler list. Removals adjust `next` so that the delivery
    neither skips a handler nor calls one that has just been removed; deliveries nest when a
    handler sends a message itself. */
struct MessageRouter::Delivery
{
    Delivery (MessageRouter& ownerRouter, HandlerList& handlerList)
        : router (ownerRouter),
          list (handlerList),
          outer (ownerRouter.activeDeliveries)
    {
        // Pushing here and restoring outer in the destructor keeps the chain matching the call
        // stack of nested deliveries.
        router.activeDeliveries = this;
    }

    ~Delivery() { router.activeDeliveries = outer; }

    MessageRouter& router;
    HandlerList& list;
    // Index of the next handler to call; it is incremented before the call, so while list[i] runs
    // it holds i + 1.
    size_t next = 0;
    Delivery* outer;

    JUCE_DECLARE_NON_COPYABLE (Delivery)
};

MessageRouter::MessageRouter() = default;

MessageRouter::~MessageRouter()
{
    jassert (activeDeliveries == nullptr); // a handler must not destroy the router it is called from
}

int MessageRouter::getMessageId (const juce::String& name)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto found = nameToId.find (name);

    if (found != nameToId.end())
        return found->second;

    // Numbers count up per router and are never reused: "a" gets 0, "b" gets 1, and "a" again
    // returns 0.
    const int id = nextId++;
    nameToId.emplace (name, id);
    idToName.emplace (id, name);
    return id;
}

juce::String MessageRouter::getMessageName (int id) const
{
    const auto found = idToName.find (id);
    return found != idToName.end() ? found->second : juce::String();
}

bool MessageRouter::hasHandlers (int id) const
{
    const auto found = handlers.find (id);
    return found != handlers.end() && ! found->second.empty();
}

bool MessageRouter::hasHandlerList (int id) const
{
    return handlers.find (id) != handlers.end();
}

void MessageRouter::addHandler (int id, QvfMessageHandler* handler)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (handler != nullptr);
    // operator[] creates the number's list on its first subscription; hasHandlerList depends on
    // that list never being erased.
    handlers[id].push_back (handler);
}

void MessageRouter::addCatchAllHandler (QvfMessageHandler* handler)
{
    JUCE_ASSERT_MESSAGE_THREAD
    jassert (handler != nullptr);
    catchAllHandlers.push_back (handler);
}

void MessageRouter::removeHandler (QvfMessageHandler* handler)
{
    removeFrom (catchAllHandlers, handler);

    for (auto& [id, list] : handlers)
        removeFrom (list, handler);
}

void MessageRouter::removeAllHandlers()
{
    catchAllHandlers.clear();

    for (auto& [id, list] : handlers)
        list.clear();

    // Setting next to 0 on the now empty lists ends each running delivery once its current handler
    // returns.
    for (auto* delivery = activeDeliveries; delivery != nullptr; delivery = delivery->outer)
        delivery->next = 0;
}

void MessageRouter::sendMessage (const Msg& message)
{
    JUCE_ASSERT_MESSAGE_THREAD

    deliver (catchAllHandlers, message);
    // For a number nobody subscribed to, operator[] creates an empty list, so sending alone makes
    // hasHandlerList true.
    deliver (handlers[message.id], message);
}

void MessageRouter::deliver (HandlerList& list, const Msg& message)
{
    // Indexing (not iterators) because handlers may grow or shrink this very list meanwhile.
    Delivery delivery (*this, list);

    // The size is read again on each pass, so a handler appended during the loop is still called
    // by it.
    while (delivery.next < list.size())
        list[delivery.next++]->handleMessage (message);
}

void MessageRouter::removeFrom (HandlerList& list, QvfMessageHandler* handler)
{
    for (auto* delivery = activeDeliveries; delivery != nullptr; delivery = delivery->outer)
    {
        if (&delivery->list == &list)
        {
            // Only occurrences before next have already been passed, and erasing them shifts later
            // handlers left. In [A, B, C] with B running (next 2), removing B gives next 1, which
            // is C in [A, C].
            const auto end = list.begin() + (std::ptrdiff_t) std::min (delivery->next, list.size());
            delivery->next -= (size_t) std::count (list.begin(), end, handler);
        }
    }

    // The erase has to follow the adjustment, because the count above needs the list before it
    // shrinks.
    list.erase (std::remove (list.begin(), list.end(), handler), list.end());
}
} // namespace qvf
