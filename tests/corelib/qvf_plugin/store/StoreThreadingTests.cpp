// The store, its audio-thread copy and the parameter database under three threads at once: the
// message thread edits, restructures and replaces the live state, a simulated audio thread runs
// the ring every 1-3 ms and reads its cached properties, and a host thread sets parameters.
// Once everything settles the copy must equal the live state, and no copy may have been freed
// anywhere but on the message thread.
#include "corelib/qvf_plugin/interthread/RecordingProcessor.h"
#include "corelib/qvf_plugin/store/StoreTestSupport.h"

#include "qvf_core/GarbageCollector.h"
#include "qvf_plugin/store/ReadOnlyTreeProperty.h"

#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace
{
using qvf::PluginParameterDatabase;
using qvf::Store;

const juce::Identifier otherType ("other");
const juce::Identifier playType ("play");
const juce::Identifier modeId ("mode");
const juce::Identifier flagId ("flag");

// A live state with everything the cached properties read ("other" with "mode" and "flag") and a
// playground ("play") that the random edits restructure freely.
juce::ValueTree makeState (juce::Random& random)
{
    juce::ValueTree state ("current");
    state.appendChild (juce::ValueTree (otherType)
                           .setProperty (modeId, random.nextInt (5), nullptr)
                           .setProperty (flagId, random.nextBool(), nullptr),
                       nullptr);

    juce::ValueTree play (playType);

    for (int i = random.nextInt (4); --i >= 0;)
        play.appendChild (juce::ValueTree ("n" + juce::String (random.nextInt (100))).setProperty ("v", random.nextInt (9), nullptr),
                          nullptr);

    state.appendChild (play, nullptr);

    // Sometimes with a parameter value, sometimes without: the exchange fills in the rest.
    if (random.nextBool())
    {
        juce::ValueTree parameter ("0");
        parameter.appendChild (juce::ValueTree ("value").setProperty ("value", random.nextDouble() * 3.0, nullptr), nullptr);
        state.getOrCreateChildWithName ("params", nullptr).appendChild (parameter, nullptr);
    }

    return state;
}

void collectNodes (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& nodes)
{
    nodes.add (tree);

    for (const auto& child : tree)
        collectNodes (child, nodes);
}

class StoreUnderThreads
{
public:
    StoreUnderThreads()
    {
        database = std::make_unique<PluginParameterDatabase> (automation, *harness.store, processor, qvf::test::getTestProductIdentity().numHostParameters);
        processor.attach (database.get());

        // Bound like the engine's settings, to the audio thread's copy, before audio runs.
        const qvf::ValueTreeLocation copyBase ("/current/", harness.store->getCriticalThreadValueTree().getCriticalRoot());
        cachedMode.set (qvf::ValueTreeLocation (copyBase, "/other[mode]"));
        cachedFlag.set (qvf::ValueTreeLocation (copyBase, "/other[flag]"));

        // The same places on the live side, as the editor's controls bind them: a node a random
        // edit removes is re-created there too, so that live state and copy stay comparable.
        watchers.add (std::make_unique<qvf::ValueTreeActions::ActionItem> (qvf::ValueTreeLocation ("/current/other[mode]", harness.root()),
                                                                           [] (const juce::var&) {}));
        watchers.add (std::make_unique<qvf::ValueTreeActions::ActionItem> (qvf::ValueTreeLocation ("/current/other[flag]", harness.root()),
                                                                           [] (const juce::var&) {}));
    }

    ~StoreUnderThreads()
    {
        processor.attach (nullptr);
        database.reset();
    }

    juce::ValueTree live() const { return harness.current(); }

    //==============================================================================
    void randomEdit (juce::Random& random)
    {
        auto current = live();
        juce::Array<juce::ValueTree> nodes;
        collectNodes (current, nodes);
        auto node = nodes[random.nextInt (nodes.size())];
        const auto play = current.getChildWithName (playType);

        switch (random.nextInt (100) / 10)
        {
            case 0:
            case 1:
            case 2: // change a property the node has
                if (node.getNumProperties() > 0)
                    node.setProperty (node.getPropertyName (random.nextInt (node.getNumProperties())), random.nextInt (50), nullptr);
                break;

            case 3: // a control moves a parameter
                writeParameter (random.nextInt (qvf::test::getTestProductIdentity().numHostParameters), random.nextDouble() * 4.0 - 2.0);
                break;

            case 4: // a new property
                node.setProperty ("q" + juce::String (random.nextInt (20)), random.nextBool() ? juce::var ("text") : juce::var (random.nextDouble()), nullptr);
                break;

            case 5: // a removed property
                if (node.getNumProperties() > 0)
                    node.removeProperty (node.getPropertyName (random.nextInt (node.getNumProperties())), nullptr);
                break;

            case 6: // a new node, kept in the playground so the tree stays small
                if (nodes.size() < 60)
                    juce::ValueTree (play).appendChild (juce::ValueTree ("n" + juce::String (random.nextInt (100))), nullptr);
                break;

            case 7: // a removed node, anywhere (observed ones are re-created where they are bound)
                if (node.getParent().isValid() && node != current)
                    node.getParent().removeChild (node, nullptr);
                break;

            case 8: // reordered children
                if (node.getNumChildren() > 1)
                    node.moveChild (0, node.getNumChildren() - 1, nullptr);
                break;

            default:
                if (random.nextInt (4) == 0) // a whole new state
                    ASSERT_TRUE (harness.store->getCurrent().replaceWith (makeState (random)));
                else // a burst that overflows the ring: the copy must catch up by a full rebuild
                    for (int i = 0; i < 300; ++i)
                        current.getChildWithName (otherType).setProperty (modeId, i % 7, nullptr);
                break;
        }
    }

    void writeParameter (int index, double plain)
    {
        auto node = live().getChildWithName ("params").getChildWithName (juce::String (index)).getChildWithName ("value");

        if (node.isValid())
            node.setProperty ("value", plain, nullptr);
    }

    bool storeHoldsTheHostValues() const
    {
        for (int i = 0; i < qvf::test::getTestProductIdentity().numHostParameters; ++i)
        {
            const auto stored = (float) (double) live().getChildWithName ("params").getChildWithName (juce::String (i)).getChildWithName ("value")["value"];
            const auto target = database->getSmoother().getEntry (i).target->load (std::memory_order_relaxed);

            if (stored != target)
                return false;
        }

        return true;
    }

    qvf::test::RecordingProcessor processor;
    qvf::test::StoreHarness harness;
    qvf::AutomationStatus automation { processor, qvf::test::getTestProductIdentity().numHostParameters };
    std::unique_ptr<PluginParameterDatabase> database;
    qvf::ReadOnlyTreeProperty<int> cachedMode;
    qvf::ReadOnlyTreeProperty<bool> cachedFlag;
    qvf::ValueTreeActions watchers;
};

TEST (StoreThreading, copySettlesOnTheLiveStateAndIsOnlyFreedOnTheMessageThread)
{
    const int copiesFreedElsewhereBefore = qvf::ValueTreeCopy::getNumDestroyedOffMessageThread();

    {
        StoreUnderThreads s;
        std::atomic<bool> audioRunning { true }, hostRunning { true };
        std::atomic<int> blocks { 0 };

        std::thread audio ([&]
                           {
            juce::Random random (1);
            auto& smoother = s.database->getSmoother();
            std::vector<std::array<float, (size_t) qvf::ParameterSmoother::maxRunLength>> offsets ((size_t) smoother.getNumEntries());
            std::vector<qvf::ParameterSmoother::Run> runs (offsets.size());
            for (size_t i = 0; i < runs.size(); ++i)
                runs[i].offsets = offsets[i].data();
            int sink = 0;

            while (audioRunning.load())
            {
                s.harness.toAudioThread.runPending();

                // What the engine reads in a block: its cached settings and the smoothed parameters.
                smoother.advanceRun (runs.data(), qvf::ParameterSmoother::maxRunLength);

                for (int sample = 0; sample < 64; ++sample)
                    sink += s.cachedMode.get() + (s.cachedFlag.get() ? 1 : 0) + (int) smoother.getValue (sample % 3);

                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::microseconds (1000 + random.nextInt (2000)));
            }

            juce::ignoreUnused (sink); });

        std::thread host ([&]
                          {
            juce::Random random (2);

            for (int i = 0; i < 3000 && hostRunning.load(); ++i)
            {
                s.processor.setParameter (random.nextInt (qvf::test::getTestProductIdentity().numHostParameters), random.nextFloat());

                if (i % 8 == 0)
                    std::this_thread::sleep_for (std::chrono::microseconds (500));
            } });

        juce::Random random (3);

        // The edits go on until the audio thread has run blocks enough beside them, however the
        // machine schedules it.
        const auto editsEndBy = juce::Time::getMillisecondCounterHiRes() + 120000.0;

        for (int burst = 0; burst < 300 || (blocks.load() <= 100 && juce::Time::getMillisecondCounterHiRes() < editsEndBy); ++burst)
        {
            for (int i = 0; i < 5; ++i)
                s.randomEdit (random);

            qvf::test::pumpMessages (1 + random.nextInt (3));
            s.processor.takeEvents();
        }

        hostRunning.store (false);
        host.join();

        // A last burst that overflows the ring, with no full copy due to hide a loss.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return ! s.harness.store->getCriticalThreadValueTree().isRebuildPending(); }));

        for (int i = 0; i < 400; ++i)
            s.live().getChildWithName (otherType).setProperty (modeId, 1000 + i, nullptr);

        // Settled: the host's last values are in the store, no full copy is due, and the audio
        // thread has run at least one more block since.
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return s.storeHoldsTheHostValues(); }));
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return ! s.harness.store->getCriticalThreadValueTree().isRebuildPending(); }));
        const int blocksSoFar = blocks.load();
        ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                           { return blocks.load() > blocksSoFar + 1; }));

        audioRunning.store (false);
        audio.join();
        s.harness.toAudioThread.runPending();

        const auto criticalRoot = s.harness.store->getCriticalThreadValueTree().getCriticalRoot();
        ASSERT_EQ (criticalRoot.getNumChildren(), 1);
        EXPECT_TRUE (criticalRoot.getChild (0).isEquivalentTo (s.live()))
            << "copy:\n"
            << criticalRoot.getChild (0).toXmlString() << "\nlive:\n"
            << s.live().toXmlString();

        const auto other = s.live().getChildWithName (otherType);
        EXPECT_EQ (s.cachedMode.get(), (int) other[modeId]);
        EXPECT_EQ (s.cachedFlag.get(), (bool) other[flagId]);
        EXPECT_GT (blocks.load(), 100);
    }

    // Let the collector free every copy that is left.
    for (int pass = 0; pass < 5; ++pass)
        qvf::GarbageCollector::getInstance()->runCollectionPass();

    EXPECT_EQ (qvf::ValueTreeCopy::getNumDestroyedOffMessageThread(), copiesFreedElsewhereBefore);
}
} // namespace
