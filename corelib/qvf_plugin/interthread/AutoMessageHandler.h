#pragma once

#include "qvf_plugin/interthread/MessageRouterProxy.h"

#include <functional>
#include <map>
#include <type_traits>

namespace qvf
{
/** A message handler that maps messages to function objects. It subscribes itself to the router
    on each addHandler call and unsubscribes itself from every message when destroyed.

    RouterType is MessageRouter (used where the router itself is at hand, e.g. configuration
    targets) or MessageRouterProxy (editor, widgets, windows: the proxy form also registers itself
    with the proxy, so closing the editor removes it even if it outlives its owner's cleanup).

    Subscriptions are kept under a key: "**static**" followed by the message name, or by the
    number in decimal for a subscription by number. Subscribing the same key again replaces its
    function and adds one more router subscription, so the new function then runs once per
    subscription. A delivery runs the function of the first entry, in key order, that answers the
    message's number, and only that one.

    Message thread only. Owned by value inside the component that handles the messages.
*/
template <typename RouterType>
class AutoMessageHandler : public QvfMessageHandler
{
    static_assert (std::is_same_v<RouterType, MessageRouter> || std::is_same_v<RouterType, MessageRouterProxy>,
                   "AutoMessageHandler works on a MessageRouter or a MessageRouterProxy");

public:
    using Function = std::function<void (const Msg&)>;

    /** Prefix of every subscription key. */
    static constexpr const char* keyPrefix = "**static**";

    explicit AutoMessageHandler (RouterType& routerToUse)
        : messageRouter (getMessageRouter (routerToUse))
    {
        if constexpr (std::is_same_v<RouterType, MessageRouterProxy>)
            routerToUse.registerHandler (this);
    }

    /** Unsubscribes from the router (the proxy's router in the proxy form); the proxy's own list
        keeps the address, which is harmless. The router must still exist; the proxy may be gone
        already. */
    ~AutoMessageHandler() override
    {
        messageRouter.removeHandler (this);
    }

    /** insertHandler with an empty description. */
    void addHandler (const juce::String& name, Function function)
    {
        insertHandler (name, {}, std::move (function));
    }

    /** Subscribes the function to the named message. The description documents the subscription
        at the call site; it is not kept. */
    void insertHandler (const juce::String& name, const juce::String& /*description*/, Function function)
    {
        const int id = messageRouter.getMessageId (name);
        subscribe (name, id, std::move (function));
    }

    /** Subscribes the function to a message with a fixed number; the router's names are not
        touched. */
    void addHandlerById (int id, const juce::String& /*description*/, Function function)
    {
        subscribe (juce::String (id), id, std::move (function));
    }

    void handleMessage (const Msg& message) override
    {
        for (const auto& [key, entry] : entries)
        {
            if (entry.id == message.id)
            {
                // A copy: the function may subscribe again and so replace the entry it came from.
                const auto function = entry.function;
                function (message);
                return;
            }
        }
    }

private:
    struct Entry
    {
        Function function;
        int id = 0;
    };

    static MessageRouter& getMessageRouter (RouterType& routerOrProxy) noexcept
    {
        if constexpr (std::is_same_v<RouterType, MessageRouterProxy>)
            return routerOrProxy.getRouter();
        else
            return routerOrProxy;
    }

    void subscribe (const juce::String& keySuffix, int id, Function function)
    {
        jassert (function != nullptr); // a subscription always carries something to run

        messageRouter.addHandler (id, this);
        entries[keyPrefix + keySuffix] = Entry { std::move (function), id };
    }

    std::map<juce::String, Entry> entries;
    // The router itself, also in the proxy form: the proxy is needed only once, to record this
    // handler (it never forgets one), and may be gone before this handler is.
    MessageRouter& messageRouter;

    JUCE_DECLARE_NON_COPYABLE (AutoMessageHandler)
};
} // namespace qvf
