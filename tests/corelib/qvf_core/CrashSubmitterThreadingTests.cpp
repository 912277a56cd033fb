// The crash-report submitter's thread against a loopback HTTP server: posts read their user data
// when they are sent, a report queued as the thread ends still goes, and releasing the submitter
// during a post that hangs never waits out the stop time-out.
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

TEST_F (CrashSubmitterTest, releasingTheLastReferenceDuringAStalledPostEndsTheThreadWithinTheStopTimeOut)
{
    server.setReply (LoopbackHttpServer::Reply::stall);
    setEndpoint (server.getAddress());

    getSubmitter().submitReport ("report");
    getSubmitter().submitReport ("queued behind it");
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return server.getNumRequests() == 1; }));

    // JUCE kills a thread only once the 1500 ms have passed: returning earlier means the post was
    // cancelled and the thread ended by itself; the queued post is discarded.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    submitter.reset();
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_LT (elapsed, CrashSubmitter::stopTimeoutMs);
    EXPECT_EQ (server.getNumRequests(), 1);
}

TEST_F (CrashSubmitterTest, releasingTheLastReferenceWhileAConnectionHangsEndsTheThreadWithinTheStopTimeOut)
{
    const LoopbackHttpServer::SaturatedListener neverAnswering;
    setEndpoint (neverAnswering.getAddress());

    getSubmitter().submitReport ("report");
    ASSERT_TRUE (getSubmitter().isThreadRunning());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    submitter.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, CrashSubmitter::stopTimeoutMs);
}
