// The crash-report submitter's thread: against a loopback HTTP server, posts read their user data
// when they are sent and releasing the submitter during a post that hangs cancels it, so that its
// thread ends by itself and is never killed; with the posts taken in place of the network, a
// report queued as the thread ends still goes.
#include "corelib/qvf_core/CrashSubmitterTestSupport.h"

#include <thread>

using qvf::CrashSubmitter;
using qvf::test::CrashSubmitterTest;
using qvf::test::LoopbackHttpServer;
using qvf::test::ScopedPostSink;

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

namespace
{
/** Each wait below is bounded by ten times the longest a submit may take on an idle machine: the
    wait it makes for a thread on its way out. */
constexpr double stalledMachineMs = 10.0 * CrashSubmitter::stopTimeoutMs;

/** Spins, yielding, until the condition holds or a stalled machine's time has passed; answers
    the condition's last value. */
template <typename Condition>
bool spinUntil (Condition condition)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + stalledMachineMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            return condition();

        std::this_thread::yield();
    }

    return true;
}

/** While it lives, holds the submitter's thread, once armed, where it has found its queue empty
    and is about to end: until a report is submitted (through submit) and that submit has either
    returned or waited for the held thread long enough to show that it waits. A start made while
    the thread is held does nothing. */
class ScopedEndingHold
{
public:
    ScopedEndingHold() { CrashSubmitter::setEndingHook (holdIfArmed); }

    ~ScopedEndingHold()
    {
        CrashSubmitter::setEndingHook (nullptr);
        phase = Phase::submitted;
    }

    /** The thread's next end is held. */
    void arm() { phase = Phase::armed; }

    /** Whether the hold has the thread, within a stalled machine's time. */
    bool waitUntilHolding() const
    {
        return spinUntil ([]
                          { return phase.load() == Phase::holding; });
    }

    /** Submits through the call, letting a held thread go once the call has returned. */
    template <typename Submit>
    void submit (Submit&& call)
    {
        const auto holding = phase.load() == Phase::holding;

        if (holding)
            phase = Phase::submitting;

        call();

        if (holding)
            phase = Phase::submitted;
    }

private:
    enum class Phase
    {
        unarmed,
        armed,
        holding,
        submitting,
        submitted
    };

    /** Long enough for a submit on an idle machine to reach its start many times over; short
        beside the stop time-out for which a submit waits for a thread on its way out. */
    static constexpr double holdMs = 100.0;

    static void holdIfArmed()
    {
        auto expected = Phase::armed;

        if (! phase.compare_exchange_strong (expected, Phase::holding))
            return;

        spinUntil ([]
                   { return phase.load() != Phase::holding; });
        const auto submitStart = juce::Time::getMillisecondCounterHiRes();
        spinUntil ([submitStart]
                   { return phase.load() == Phase::submitted || juce::Time::getMillisecondCounterHiRes() - submitStart > holdMs; });
    }

    static inline std::atomic<Phase> phase { Phase::unarmed };
};
} // namespace

// Every other report comes while the thread that sent the one before is held on its way out
// after finding its queue empty, the others once it has gone; each is sent. Posts go to a sink,
// so none is given up on a loaded machine, and a report queued with no thread left to send it
// shows at once.
TEST_F (CrashSubmitterTest, aPostSubmittedJustAfterTheQueueRanDryIsStillSent)
{
    const ScopedPostSink sink;
    ScopedEndingHold hold;
    setEndpoint ("https://reports.example.com/report");
    constexpr size_t reports = 20;

    for (size_t i = 1; i <= reports; ++i)
    {
        const auto whileEnding = i % 2 == 1 && i > 1;
        SCOPED_TRACE ("report " + std::to_string (i) + (whileEnding ? ", as the thread ends" : ", once it has gone"));

        if (whileEnding)
            ASSERT_TRUE (hold.waitUntilHolding()) << "the thread never ended";
        else
            ASSERT_TRUE (spinUntil ([this]
                                    { return ! getSubmitter().isThreadRunning(); }))
                << "the thread never ended";

        // The thread that sends this report is held as it ends, for the next one.
        if (i % 2 == 0)
            hold.arm();

        hold.submit ([&]
                     { getSubmitter().submitReport ("report " + juce::String (i)); });

        // After the submit, a thread is running or the report was sent: a report queued with no
        // thread left to send it stays queued until the next submit.
        bool stranded = false;
        ASSERT_TRUE (spinUntil ([&]
                                {
                                    const auto running = getSubmitter().isThreadRunning();
                                    stranded = ! running && sink.getNumPosts() < i;
                                    return stranded || sink.getNumPosts() >= i; }))
            << "not sent within " << stalledMachineMs << " ms";
        ASSERT_FALSE (stranded) << "queued with no thread left to send it";
    }

    const auto posts = sink.getPosts();
    ASSERT_EQ (posts.size(), reports);

    for (size_t i = 0; i < reports; ++i)
        EXPECT_EQ (posts[i].getParameterValues()[0], "report " + juce::String (i + 1));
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
