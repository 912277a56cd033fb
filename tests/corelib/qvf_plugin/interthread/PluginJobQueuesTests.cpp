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
