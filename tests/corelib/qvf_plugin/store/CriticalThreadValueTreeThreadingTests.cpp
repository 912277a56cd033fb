#include "qvf_core/GarbageCollector.h"
#include "qvf_plugin/store/CriticalThreadValueTree.h"

#include "corelib/qvf_plugin/store/StoreTestSupport.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using qvf::CriticalThreadValueTree;
using qvf::ValueTreeCopy;

juce::ValueTree makeState (int serial)
{
    juce::ValueTree current ("current");
    juce::ValueTree other ("other");
    current.setProperty ("serial", serial, nullptr);
    other.setProperty ("output_mode", 0, nullptr);
    current.appendChild (other, nullptr);
    return current;
}

// The message thread hands copy after copy over, and changes properties of each, while the audio
// thread takes them in bursts of blocks with pauses between: in a pause every copy replaced is let
// go on the message thread, so no more than the copy in use, the one waiting and one the audio
// thread is exchanging are ever kept; and once the audio thread has run after the last change, it
// holds the live state.
TEST (CriticalThreadValueTreeThreading, theAudioThreadTakesTheLastCopyAndReplacedOnesAreLetGoMeanwhile)
{
    ASSERT_TRUE (qvf::test::freeCopiesLetGo());
    const int freedElsewhereBefore = ValueTreeCopy::getNumDestroyedOffMessageThread();
    const int liveBefore = ValueTreeCopy::getNumLive();
    int mostKept = 0;

    {
        juce::ValueTree root ("store");
        root.appendChild (makeState (0), nullptr);
        // Room for every record of a pause.
        qvf::LockFreeCallQueue ring (1 << 20);
        CriticalThreadValueTree copy (qvf::ValueTreeLocation ("/current", root), ring);

        std::atomic<bool> running { true }, paused { false };
        std::atomic<int> blocks { 0 };
        bool rebuiltInTime = true;

        std::thread audio ([&]
                           {
            while (running.load())
            {
                if (! paused.load())
                {
                    ring.runPending();
                    blocks.fetch_add (1);
                }

                std::this_thread::yield();
            } });

        auto* collector = qvf::GarbageCollector::getInstance();

        for (int round = 1; round <= 160; ++round)
        {
            // Stretches of twenty rounds without audio, as a host that is stopped.
            paused.store ((round / 20) % 2 == 1);

            // A restore, built into a copy at the next tick.
            root.appendChild (makeState (round), nullptr);
            root.removeChild (0, nullptr);
            rebuiltInTime = qvf::test::pumpUntil ([&]
                                                  { return ! copy.isRebuildPending(); })
                            && rebuiltInTime;

            auto other = root.getChild (0).getChildWithName ("other");
            other.setProperty ("output_mode", round, nullptr);
            other.setProperty ("output_mode", -round, nullptr);

            collector->runCollectionPass();
            mostKept = juce::jmax (mostKept, ValueTreeCopy::getNumLive() - liveBefore);
        }

        paused.store (false);
        const int blocksSoFar = blocks.load();
        const bool ranOn = qvf::test::pumpUntil ([&]
                                                 { return blocks.load() > blocksSoFar + 1; });
        running.store (false);
        audio.join();
        ASSERT_TRUE (ranOn);
        EXPECT_TRUE (rebuiltInTime);
        EXPECT_FALSE (copy.isRebuildPending());

        EXPECT_TRUE (copy.getCriticalRoot().getChild (0).isEquivalentTo (root.getChild (0)))
            << copy.getCriticalRoot().getChild (0).toXmlString();
    }

    for (int pass = 0; pass < 5; ++pass)
        qvf::GarbageCollector::getInstance()->runCollectionPass();

    EXPECT_LE (mostKept, 3);
    EXPECT_EQ (ValueTreeCopy::getNumLive(), liveBefore);
    EXPECT_EQ (ValueTreeCopy::getNumDestroyedOffMessageThread(), freedElsewhereBefore);
}
} // namespace
