#include "qvf_plugin/interthread/PluginJobQueues.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Journal
{
    void note (juce::String entry) { entries.push_back (std::move (entry)); }
    std::vector<juce::String> entries;
};

TEST (PluginJobQueues, timerRunsTheRingTowardsTheMessageThread)
{
    qvf::PluginJobQueues queues;
    Journal journal;
    queues.getToMessageThread().post (journal, &Journal::note, juce::String ("from audio"));

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! journal.entries.empty(); }));
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "from audio" }));
}

TEST (PluginJobQueues, audioThreadRunsTheEarlyRingFirstAndLeavesTheMessageRing)
{
    qvf::PluginJobQueues queues;
    Journal journal;
    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("second"));
    queues.getEarlyToAudioThread().post (journal, &Journal::note, juce::String ("third"));
    queues.getToMessageThread().post (journal, &Journal::note, juce::String ("first"));

    queues.runPendingTowardsAudioThread();

    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "third", "second" }));
}

// Between a release and the next prepare the host runs no block: the timer runs the rings towards
// the audio thread in their stead, and leaves them to the blocks again once the host prepares.
TEST (PluginJobQueues, theTimerRunsTheRingsTowardsTheAudioThreadOnlyWhileItIsStopped)
{
    qvf::PluginJobQueues queues;
    Journal journal;
    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("before the release"));
    queues.audioThreadStops();
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "before the release" }));

    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("second"));
    queues.getEarlyToAudioThread().post (journal, &Journal::note, juce::String ("first"));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.entries.size() == 3; }));
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "before the release", "first", "second" }));

    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("at the prepare"));
    queues.audioThreadStarts();
    EXPECT_EQ (journal.entries.back(), "at the prepare");

    // A tick passes (the ring towards the message thread is run) and leaves the record to a block.
    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("for a block"));
    queues.getToMessageThread().post (journal, &Journal::note, juce::String ("a tick"));
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return journal.entries.back() == "a tick"; }));
    EXPECT_EQ (journal.entries.size(), 5u);

    queues.runPendingTowardsAudioThread();
    EXPECT_EQ (journal.entries.back(), "for a block");
}

// Any thread may run the rings towards the audio thread in the blocks' stead as the timer does
// (the register of names does, before it refuses a document): only while the host has stopped the
// blocks, never before its first release nor once it prepares again.
TEST (PluginJobQueues, runningTheRingsInTheBlocksSteadTakesThemOnlyWhileTheBlocksAreStopped)
{
    qvf::PluginJobQueues queues;
    Journal journal;
    const auto postAndRun = [&] (const char* entry)
    {
        queues.getToAudioThread().post (journal, &Journal::note, juce::String (entry));
        queues.runTowardsAudioThreadWhileStopped();
    };

    postAndRun ("before any release");
    EXPECT_TRUE (journal.entries.empty());

    queues.audioThreadStops();
    postAndRun ("while stopped");
    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "before any release", "while stopped" }));

    queues.audioThreadStarts();
    postAndRun ("for a block");
    EXPECT_EQ (journal.entries.size(), 2u);
}

TEST (PluginJobQueues, teardownClosesAllRingsAndRunsThemThirdSecondFirst)
{
    qvf::PluginJobQueues queues;
    Journal journal;
    queues.getToMessageThread().post (journal, &Journal::note, juce::String ("first"));
    queues.getToAudioThread().post (journal, &Journal::note, juce::String ("second"));
    queues.getEarlyToAudioThread().post (journal, &Journal::note, juce::String ("third"));

    queues.closeAll();

    for (auto* ring : { &queues.getToMessageThread(), &queues.getToAudioThread(), &queues.getEarlyToAudioThread() })
    {
        EXPECT_EQ (ring->getCapacity(), qvf::PluginJobQueues::ringCapacity);
        EXPECT_FALSE (ring->post (journal, &Journal::note, juce::String ("late")));
    }

    queues.runAllPending();

    EXPECT_EQ (journal.entries, (std::vector<juce::String> { "third", "second", "first" }));
}
} // namespace
