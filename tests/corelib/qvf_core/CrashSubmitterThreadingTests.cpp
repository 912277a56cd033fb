// The crash-report submitter's thread against a loopback HTTP server: posts read their user data
// when they are sent, a report queued as the thread ends still goes, and releasing the submitter
// during a post that hangs cancels it, so that its thread ends by itself and is never killed.
#include "corelib/qvf_core/CrashSubmitterTestSupport.h"

using qvf::CrashSubmitter;
using qvf::test::CrashSubmitterTest;
using qvf::test::LoopbackHttpServer;

TEST_F (CrashSubmitterTest, userDataIsReadWhenThePostIsSentNotWhenItIsQueued)
{
    setEndpoint (server.getAddress());
    server.setReply (LoopbackHttpServer::Reply::hold);

    getSubmitter().setUserData ("before");
    getSubmitter().submitReport ("first");
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return server.getNumRequests() == 1; }));

    // The first post waits for its reply; the second is queued behind it.
    getSubmitter().submitReport ("second");
    getSubmitter().setUserData ("after");
    server.release();

    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return server.getNumRequests() == 2; }));
    const auto requests = server.getRequests();
    EXPECT_EQ (requests[0].getFields()["report"], "first");
    EXPECT_EQ (requests[0].getFields()["userdata"], "before");
    EXPECT_EQ (requests[1].getFields()["report"], "second");
    EXPECT_EQ (requests[1].getFields()["userdata"], "after");
}

TEST_F (CrashSubmitterTest, aPostSubmittedJustAfterTheQueueRanDryIsStillSent)
{
    setEndpoint (server.getAddress());

    // Each report follows the delivery of the one before, when the thread is ending or has ended.
    for (int i = 1; i <= 20; ++i)
    {
        getSubmitter().submitReport ("report " + juce::String (i));
        ASSERT_TRUE (qvf::test::pumpUntil ([this, i]
                                           { return server.getNumRequests() == i; }))
            << i;
    }
}

// A reply whose body keeps coming, too slowly to fill a read for seconds and too fast for any
// time-out for a slow reply, and one that never comes: only the cancel ends the first before the
// stop time-out, after which JUCE kills the thread (curl gives up on the second after a second,
// so that one shows the fault only now and then).
TEST_F (CrashSubmitterTest, releasingTheLastReferenceDuringAStalledPostCancelsItAndTheThreadEndsByItself)
{
    setEndpoint (server.getAddress());

    for (const auto reply : { LoopbackHttpServer::Reply::trickle, LoopbackHttpServer::Reply::stall })
    {
        SCOPED_TRACE (reply == LoopbackHttpServer::Reply::trickle ? "trickling" : "silent");
        server.setReply (reply);
        const auto requestsBefore = server.getNumRequests();

        getSubmitter().submitReport ("report");
        getSubmitter().submitReport ("queued behind it");
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return server.getNumRequests() == requestsBefore + 1; }));

        // The queued post is discarded.
        const auto killedBefore = CrashSubmitter::getNumThreadsKilled();
        releaseWithinHangGuard();

        EXPECT_EQ (CrashSubmitter::getNumThreadsKilled(), killedBefore);
        EXPECT_EQ (server.getNumRequests(), requestsBefore + 1);
    }
}

TEST_F (CrashSubmitterTest, releasingTheLastReferenceWhileAConnectionHangsCancelsItAndTheThreadEndsByItself)
{
    const LoopbackHttpServer::SaturatedListener neverAnswering;
    setEndpoint (neverAnswering.getAddress());

    getSubmitter().submitReport ("report");
    ASSERT_TRUE (getSubmitter().isThreadRunning());

    const auto killedBefore = CrashSubmitter::getNumThreadsKilled();
    releaseWithinHangGuard();
    EXPECT_EQ (CrashSubmitter::getNumThreadsKilled(), killedBefore);
}
