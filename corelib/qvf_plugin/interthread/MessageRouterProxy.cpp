/*
 * Records handlers registered through editor code, each only once, and unsubscribes every one of
 * them from the router when destroyed. Messages go straight through to the router.
 */
#include "qvf_plugin/interthread/MessageRouterProxy.h"

#include <algorithm>

namespace qvf
{
MessageRouterProxy::MessageRouterProxy (MessageRouter& routerToUse) : router (routerToUse)
{
}

MessageRouterProxy::~MessageRouterProxy()
{
    for (auto* handler : handlers)
        router.removeHandler (handler);
}

void MessageRouterProxy::registerHandler (QvfMessageHandler* handler)
{
    jassert (handler != nullptr);

    if (std::find (handlers.begin(), handlers.end(), handler) == handlers.end())
        handlers.push_back (handler);
}

void MessageRouterProxy::sendMessage (const Msg& message)
{
    router.sendMessage (message);
}
} // namespace qvf
