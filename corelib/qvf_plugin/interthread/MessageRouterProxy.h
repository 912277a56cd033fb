#pragma once

#include "qvf_plugin/interthread/MessageRouter.h"

namespace qvf
{
/** The editor's handle on the instance's router, handed to every widget and window. It remembers
    each handler registered through it and removes them all from the router when it goes, so
    closing the editor leaves no handler of the editor behind, even from widgets that forgot to
    remove themselves.

    Owned by the editor base; must not outlive the router. Message thread only.
*/
class MessageRouterProxy
{
public:
    explicit MessageRouterProxy (MessageRouter& routerToUse);

    /** Calls MessageRouter::removeHandler for every handler ever registered here, including
        handlers already destroyed (removal only compares addresses). */
    ~MessageRouterProxy();

    /** Records the handler (once, however often it is registered) for removal when the proxy
        goes. It does not subscribe the handler to anything: that is MessageRouter::addHandler. */
    void registerHandler (QvfMessageHandler* handler);

    /** MessageRouter::sendMessage on the router. */
    void sendMessage (const Msg& message);

    MessageRouter& getRouter() const noexcept { return router; }

private:
    MessageRouter& router;
    std::vector<QvfMessageHandler*> handlers;

    JUCE_DECLARE_NON_COPYABLE (MessageRouterProxy)
};
} // namespace qvf
