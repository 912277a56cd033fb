// An error for the user travels as "notify/error" through the editor's router proxy.
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/context/PostErrorNotification.h"

#include "corelib/qvf_plugin/interthread/RecordingHandler.h"

#include <gtest/gtest.h>

TEST (PostErrorNotificationTest, reachesANotifyErrorHandlerWithItsText)
{
    // The proxy wraps the same router the handler is added to. The assertions run straight after
    // the post without pumping any message loop, so delivery is expected to happen within the
    // call.
    qvf::MessageRouter router;
    qvf::MessageRouterProxy proxy (router);
    qvf::test::RecordingHandler::Log log;
    qvf::test::RecordingHandler handler ("errors", log);
    juce::var received;
    handler.onMessage = [&received] (const qvf::Msg& m)
    { received = m.value; };
    // The handler is looked up by the id the router gives for the notifyError name. It must be
    // added before the post, or the log stays empty.
    router.addHandler (router.getMessageId (qvf::MessageNames::notifyError), &handler);

    qvf::postErrorNotification (proxy, "Save failed**The disk is full.");

    // ASSERT ends the test if the count is not exactly one, so the text is compared only after a
    // single delivery.
    ASSERT_EQ (log.size(), 1u);
    EXPECT_EQ (received.toString(), "Save failed**The disk is full.");
    // The handler was added by address, so it is removed before the local goes out of scope.
    router.removeHandler (&handler);
}

TEST (PostErrorNotificationTest, doesNothingWithoutAHandler)
{
    qvf::MessageRouter router;
    qvf::MessageRouterProxy proxy (router);
    qvf::test::RecordingHandler::Log log;
    qvf::test::RecordingHandler other ("other", log);
    // A handler under another name is registered so the router is not empty. The notify/error post
    // must reach no one, leaving the shared log empty.
    router.addHandler (router.getMessageId ("notify/something_else"), &other);

    qvf::postErrorNotification (proxy, "nobody listens");

    EXPECT_TRUE (log.empty());
    // This ties the notifyError constant to the literal name "notify/error", which the first test
    // depends on.
    EXPECT_EQ (router.getMessageName (router.getMessageId (qvf::MessageNames::notifyError)), "notify/error");
    router.removeHandler (&other);
}
