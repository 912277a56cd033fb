/*
 * Tests the proxy that sends through a router and records handlers registered through it, so that
 * its destructor removes them from the router. The tests register handlers through the proxy and
 * directly on the router. They destroy the proxy before sending, then check which handlers still
 * receive. AutoMessageHandler over a proxy is covered both when the handler outlives the proxy and
 * when it is destroyed first.
 */
#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"

#include "corelib/qvf_plugin/interthread/RecordingHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using qvf::test::RecordingHandler;
using Log = RecordingHandler::Log;

TEST (MessageRouterProxy, sendsThroughItsRouterSynchronously)
{
    qvf::MessageRouter router;
    qvf::MessageRouterProxy proxy (router);
    Log log;
    RecordingHandler a ("a", log);
    router.addHandler (4, &a);

    // Delivery is synchronous: the log is already filled when sendMessage returns.
    proxy.sendMessage ({ 4, {} });

    EXPECT_EQ (log, (Log { "a:4" }));
    EXPECT_EQ (&proxy.getRouter(), &router);
}

TEST (MessageRouterProxy, destructorRemovesEveryHandlerRegisteredThroughItAndNoOther)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler widget ("widget", log), window ("window", log), processorSide ("processor", log);

    {
        qvf::MessageRouterProxy proxy (router);
        proxy.registerHandler (&widget);
        // Registering the same handler twice through the proxy must still be undone in one pass at
        // destruction.
        proxy.registerHandler (&widget);
        proxy.registerHandler (&window);
        router.addHandler (1, &widget);
        router.addHandler (2, &widget);
        router.addCatchAllHandler (&window);
        // Removal goes by handler address across every number and the catch-all list, so widget's
        // entries for 1 and 2 and window's catch-all entry all go; processorSide was never
        // registered through the proxy and still gets message 1.
        router.addHandler (1, &processorSide);
    }

    router.sendMessage ({ 1, {} });
    router.sendMessage ({ 2, {} });

    EXPECT_EQ (log, (Log { "processor:1" }));
}

TEST (MessageRouterProxy, destructorRemovesAutoHandlersEvenThoughTheyOutliveIt)
{
    qvf::MessageRouter router;
    Log log;
    auto proxy = std::make_unique<qvf::MessageRouterProxy> (router);
    qvf::AutoMessageHandler<qvf::MessageRouterProxy> handler (*proxy);
    handler.addHandler ("notify/error", [&log] (const qvf::Msg&)
                        { log.push_back ("called"); });

    // The proxy goes first while the handler lives on; the send afterwards must not reach the
    // lambda.
    proxy.reset();
    router.sendMessage ({ router.getMessageId ("notify/error"), {} });

    EXPECT_TRUE (log.empty());
}

TEST (MessageRouterProxy, handlerDestroyedBeforeTheProxyIsOnlyComparedByAddress)
{
    qvf::MessageRouter router;
    Log log;
    RecordingHandler other ("other", log);
    router.addHandler (3, &other);

    {
        qvf::MessageRouterProxy proxy (router);
        auto widget = std::make_unique<qvf::AutoMessageHandler<qvf::MessageRouterProxy>> (proxy);
        widget->addHandler ("notify/error", [] (const qvf::Msg&) {});
        widget.reset(); // removes itself from the router but stays in the proxy's list
    }                   // the proxy removes the dangling address again: nothing is touched

    // other was added directly on the router, so it survives both the handler's and the proxy's
    // removals.
    router.sendMessage ({ 3, {} });
    EXPECT_EQ (log, (Log { "other:3" }));
}
} // namespace
