#include "qvf_core/GarbageCollector.h"
#include "qvf_core/OutsideNames.h"
#include "qvf_plugin/interthread/PluginJobQueues.h"
#include "qvf_plugin/store/CriticalThreadValueTree.h"
#include "qvf_plugin/store/ReadOnlyTreeProperty.h"

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{
using qvf::CriticalThreadValueTree;

juce::ValueTree makeLiveState()
{
    juce::ValueTree current ("current");
    juce::ValueTree params ("params");
    juce::ValueTree other ("other");
    juce::ValueTree routing ("input_routing");
    routing.setProperty ("enabled", true, nullptr);
    routing.setProperty ("channel_input_routing", 2, nullptr);
    other.setProperty ("output_mode", 1, nullptr);
    other.setProperty ("label", "wide", nullptr);
    other.appendChild (routing, nullptr);
    current.appendChild (params, nullptr);
    current.appendChild (other, nullptr);
    current.appendChild (juce::ValueTree ("third"), nullptr);

    // The program's own state: its names are its own, whatever documents earlier cases read.
    qvf::OutsideNames::holdOwnNames (*current.createXml());
    return current;
}

// A store root with a live state, its audio-thread copy and the ring between them. The test
// thread plays both sides: drain() is what the processor does at the start of a block.
class CriticalThreadValueTreeTest : public ::testing::Test
{
protected:
    explicit CriticalThreadValueTreeTest (int ringCapacity = 16384)
        : ring (ringCapacity)
    {
        root.appendChild (makeLiveState(), nullptr);
        copy = std::make_unique<CriticalThreadValueTree> (qvf::ValueTreeLocation ("/current", root), ring);
    }

    juce::ValueTree live() const { return root.getChildWithName ("current"); }
    juce::ValueTree installed() const { return copy->getCriticalRoot().getChild (0); }
    juce::ValueTree liveOther() const { return live().getChildWithName ("other"); }
    juce::ValueTree installedOther() const { return installed().getChildWithName ("other"); }

    int drain() { return ring.runPending(); }

    bool installedEqualsLive() const
    {
        return copy->getCriticalRoot().getNumChildren() == 1 && installed().isEquivalentTo (live());
    }

    // One timer tick's rebuild, then one block.
    void rebuildAndDrain()
    {
        ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                           { return ! copy->isRebuildPending(); }));
        drain();
    }

    juce::ValueTree root { "store" };
    qvf::LockFreeCallQueue ring;
    std::unique_ptr<CriticalThreadValueTree> copy;
};

TEST_F (CriticalThreadValueTreeTest, copyEqualsTheLiveStateAfterTheFirstBlock)
{
    EXPECT_EQ (copy->getCriticalRoot().getType().toString(), "critical_thread_tree");
    EXPECT_FALSE (copy->getCriticalRoot().getParent().isValid());

    // Before the first block the root holds an empty stand-in of the source's type.
    ASSERT_EQ (copy->getCriticalRoot().getNumChildren(), 1);
    EXPECT_EQ (installed().getType().toString(), "current");
    EXPECT_EQ (installed().getNumChildren(), 0);

    EXPECT_EQ (drain(), 1);
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_FALSE (copy->isRebuildPending());

    // A deep copy: no node is shared with the live state.
    EXPECT_NE (installed(), live());
    EXPECT_NE (installedOther(), liveOther());
}

TEST_F (CriticalThreadValueTreeTest, bindingsMadeBeforeTheFirstBlockMoveToTheCopy)
{
    qvf::ReadOnlyTreeProperty<int> outputMode;
    outputMode.set (qvf::ValueTreeLocation (qvf::ValueTreeLocation ("/current/", copy->getCriticalRoot()),
                                            "/other[output_mode]"));
    EXPECT_EQ (outputMode.get(), 0);

    drain();
    EXPECT_EQ (outputMode.get(), 1);

    liveOther().setProperty ("output_mode", 3, nullptr);
    EXPECT_EQ (outputMode.get(), 1); // nothing reaches the audio side before its next block
    drain();
    EXPECT_EQ (outputMode.get(), 3);
}

TEST_F (CriticalThreadValueTreeTest, propertyChangesArriveWithoutARebuild)
{
    drain();
    const auto copyBefore = installed();

    liveOther().setProperty ("output_mode", 2, nullptr);
    live().getChildWithName ("other").getChildWithName ("input_routing").setProperty ("enabled", false, nullptr);
    liveOther().setProperty ("label", "narrow", nullptr);
    liveOther().setProperty ("label", "mono", nullptr); // two changes before the block: the last wins

    EXPECT_FALSE (copy->isRebuildPending());
    EXPECT_EQ (drain(), 4);
    EXPECT_EQ (installed(), copyBefore);
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_EQ (installedOther()["label"].toString(), "mono");
}

TEST_F (CriticalThreadValueTreeTest, removedPropertyReadsVoidUntilTheNextRebuild)
{
    drain();
    liveOther().removeProperty ("output_mode", nullptr);
    EXPECT_FALSE (copy->isRebuildPending());

    drain();
    ASSERT_TRUE (installedOther().hasProperty ("output_mode"));
    EXPECT_TRUE (installedOther()["output_mode"].isVoid());
}

// The audio thread may keep its copy of a state long after the state was replaced (a host whose
// engine is stopped runs no block to take the next): the copy leaves out what would keep a
// document's names in the process and the engine never reads, stored objects and the properties
// and nodes only a document from outside named, and keeps the rest, where every change of a
// property it kept still reaches its node.
TEST_F (CriticalThreadValueTreeTest, theCopyLeavesOutStoredObjectsAndNamesOnlyDocumentsBrought)
{
    const std::string outsideProperty = "copy_test_outside_property", outsideNode = "copy_test_outside_node";
    qvf::OutsideNames document;

    for (const auto* name : { &outsideProperty, &outsideNode })
        document.add (name->data(), name->data() + name->size());

    ASSERT_EQ (document.admit(), juce::String());

    juce::ValueTree brought (outsideNode.c_str());
    brought.setProperty ("label", "kept out with its node", nullptr);
    brought.appendChild (juce::ValueTree ("params"), nullptr);
    liveOther().addChild (brought, 0, nullptr);
    liveOther().setProperty (outsideProperty.c_str(), 1, nullptr);
    liveOther().setProperty ("sample", new juce::DynamicObject(), nullptr);
    rebuildAndDrain();

    const auto other = installedOther();
    EXPECT_EQ (other.getNumChildren(), 1);
    EXPECT_TRUE (other.getChildWithName ("input_routing").isEquivalentTo (liveOther().getChildWithName ("input_routing")));
    EXPECT_FALSE (other.hasProperty (outsideProperty.c_str()));
    EXPECT_FALSE (other.hasProperty ("sample"));
    EXPECT_EQ (other["output_mode"], liveOther()["output_mode"]);
    EXPECT_EQ (other["label"], liveOther()["label"]);

    // A change of what the copy leaves out reaches nothing; one of what it keeps reaches its node.
    liveOther().setProperty (outsideProperty.c_str(), 2, nullptr);
    liveOther().setProperty ("sample", new juce::DynamicObject(), nullptr);
    liveOther().getChildWithName ("input_routing").setProperty ("enabled", false, nullptr);
    EXPECT_FALSE (copy->isRebuildPending());
    EXPECT_EQ (drain(), 1);
    EXPECT_EQ (other.getChildWithName ("input_routing")["enabled"], juce::var (false));

    // A kept property that comes to hold an object goes with the next copy.
    liveOther().setProperty ("label", new juce::DynamicObject(), nullptr);
    EXPECT_TRUE (copy->isRebuildPending());
    rebuildAndDrain();
    EXPECT_FALSE (installedOther().hasProperty ("label"));
    EXPECT_EQ (installedOther()["output_mode"], liveOther()["output_mode"]);
}

// What the engine binds to on the audio thread's copy is the program's own, though a document
// brought the name first: the copy keeps it, and the binding reads the value.
TEST_F (CriticalThreadValueTreeTest, aNameADocumentBroughtBeforeTheEngineBoundItIsKept)
{
    const std::string setting = "copy_test_setting_a_document_brought_first";
    qvf::OutsideNames document;
    document.add (setting.data(), setting.data() + setting.size());
    ASSERT_EQ (document.admit(), juce::String());

    qvf::ReadOnlyTreeProperty<int> bound;
    bound.set (qvf::ValueTreeLocation (qvf::ValueTreeLocation ("/current/", copy->getCriticalRoot()), "/other[" + setting + "]"));
    drain();

    // A state bringing the setting is taken.
    liveOther().setProperty (setting.c_str(), 3, nullptr);
    rebuildAndDrain();
    EXPECT_EQ (bound.get(), 3);
}

// Every kind of change that a property-set record cannot carry.
struct StructuralChange
{
    const char* name;
    std::function<void (juce::ValueTree& root)> apply;
};

class StructuralChangeTest : public CriticalThreadValueTreeTest,
                             public ::testing::WithParamInterface<StructuralChange>
{
};

TEST_P (StructuralChangeTest, rebuildsAtTheNextTickAndInstallsAtTheNextBlock)
{
    drain();
    GetParam().apply (root);

    ASSERT_TRUE (copy->isRebuildPending());
    drain();
    EXPECT_FALSE (installedEqualsLive()); // nothing moves before the rebuild

    // While the rebuild is due, property changes wait for it instead of travelling alone.
    liveOther().setProperty ("output_mode", 7, nullptr);
    EXPECT_EQ (drain(), 0);

    rebuildAndDrain();
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_EQ (copy->getCriticalRoot().getNumChildren(), 1);
}

const StructuralChange structuralChanges[] = {
    { "new property", [] (juce::ValueTree& r)
      { r.getChildWithName ("current").setProperty ("added", 1, nullptr); } },
    { "new child", [] (juce::ValueTree& r)
      { r.getChildWithName ("current").getChildWithName ("params").appendChild (juce::ValueTree ("0"), nullptr); } },
    { "removed child", [] (juce::ValueTree& r)
      { r.getChildWithName ("current").removeChild (2, nullptr); } },
    { "reordered children", [] (juce::ValueTree& r)
      { r.getChildWithName ("current").moveChild (0, 2, nullptr); } },
    { "whole node replaced",
      [] (juce::ValueTree& r)
      {
          auto replacement = makeLiveState();
          replacement.getChildWithName ("other").setProperty ("output_mode", 4, nullptr);
          r.appendChild (replacement, nullptr);
          r.removeChild (r.getChildWithName ("current"), nullptr);
      } },
};

INSTANTIATE_TEST_SUITE_P (CriticalThreadValueTree, StructuralChangeTest, ::testing::ValuesIn (structuralChanges),
                          [] (const auto& paramInfo)
                          {
                              return juce::String (paramInfo.param.name).replaceCharacter (' ', '_').toStdString();
                          });

// A host may restore state after state while no audio runs: a copy replaced before the audio
// thread took it is let go at once, and a change made meanwhile goes into the copy waiting, so the
// copy in use and the one waiting are all that is kept, and the next block installs the last.
TEST_F (CriticalThreadValueTreeTest, copiesReplacedBeforeTheAudioThreadTookThemAreLetGoWithoutAudio)
{
    drain();
    const int inUse = qvf::ValueTreeCopy::getNumLive();

    for (int restore = 0; restore < 10; ++restore)
    {
        auto replacement = makeLiveState();
        replacement.setProperty ("restore", restore, nullptr);
        root.appendChild (replacement, nullptr);
        root.removeChild (root.getChildWithName ("current"), nullptr);
        ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                           { return ! copy->isRebuildPending(); }));
        liveOther().setProperty ("output_mode", 100 + restore, nullptr);
    }

    EXPECT_TRUE (qvf::test::pumpUntil ([inUse]
                                       { return qvf::ValueTreeCopy::getNumLive() <= inUse + 1; }))
        << qvf::ValueTreeCopy::getNumLive() - inUse << " copies kept beside the one in use";

    drain();
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_EQ ((int) installedOther()["output_mode"], 109);
    EXPECT_TRUE (qvf::test::pumpUntil ([inUse]
                                       { return qvf::ValueTreeCopy::getNumLive() <= inUse; }));
}

// A change made while a copy waits goes into that copy on the message thread, not in a record
// holding a node of it: a copy replaced before any block is then let go whole where it was built,
// and the block that installs its successor frees nothing of it.
TEST_F (CriticalThreadValueTreeTest, aCopyReplacedAfterAChangeWhileItWaitedIsFreedWhollyOffTheAudioThread)
{
    drain();
    const int inUse = qvf::ValueTreeCopy::getNumLive();

    live().appendChild (juce::ValueTree ("more"), nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return ! copy->isRebuildPending(); }));
    liveOther().setProperty ("output_mode", 7, nullptr);
    live().appendChild (juce::ValueTree ("again"), nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return ! copy->isRebuildPending(); }));
    ASSERT_TRUE (qvf::test::pumpUntil ([inUse]
                                       { return qvf::ValueTreeCopy::getNumLive() <= inUse + 1; }));

    // (Counted first, checked afterwards: a failing check allocates.)
    long allocations = 0, frees = 0;
    {
        qvf::test::AllocationCounter counter;
        drain();
        allocations = counter.getAllocations();
        frees = counter.getFrees();
    }

    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_EQ ((int) installedOther()["output_mode"], 7);
}

// A state replaced is let go by the audio side at once where it may be freed, not at the next
// tick nor at the collector's pass: its copy is rebuilt as soon as it is asked for, the copy
// replaced before a block took it is freed then, and the one a block replaced as soon as it is
// handed back.
TEST_F (CriticalThreadValueTreeTest, copiesOfAReplacedStateAreFreedAtOnceWhereTheyAreLetGo)
{
    drain();
    const int inUse = qvf::ValueTreeCopy::getNumLive();

    const auto replaceLive = [this] (int restore)
    {
        auto replacement = makeLiveState();
        replacement.setProperty ("restore", restore, nullptr);
        root.appendChild (replacement, nullptr);
        root.removeChild (root.getChildWithName ("current"), nullptr);
        copy->rebuildIfPending();
    };

    replaceLive (1);
    EXPECT_FALSE (copy->isRebuildPending());
    EXPECT_EQ (qvf::ValueTreeCopy::getNumLive(), inUse + 1);

    replaceLive (2);
    EXPECT_EQ (qvf::ValueTreeCopy::getNumLive(), inUse + 1) << "the copy replaced before a block took it";

    drain();
    EXPECT_TRUE (installedEqualsLive());
    EXPECT_EQ (qvf::ValueTreeCopy::getNumLive(), inUse + 1) << "the copy a block replaced, handed back";

    copy->releaseReplacedCopy();
    EXPECT_EQ (qvf::ValueTreeCopy::getNumLive(), inUse);
}

// The store goes while a copy still waits in the slot (a host that restored a state and closed
// the instance before any block): the copy goes with it.
TEST_F (CriticalThreadValueTreeTest, aCopyStillWaitingIsLetGoWhenTheCopyGoes)
{
    // Copies that earlier cases in this process let go are freed by the collector first, so that
    // none of them is counted as this one going.
    for (int pass = 0, last = -1; pass < 10 && qvf::ValueTreeCopy::getNumLive() != last; ++pass)
    {
        last = qvf::ValueTreeCopy::getNumLive();
        qvf::GarbageCollector::getInstance()->runCollectionPass();
    }

    const int before = qvf::ValueTreeCopy::getNumLive();

    {
        qvf::LockFreeCallQueue ownRing (16384);
        CriticalThreadValueTree waiting (qvf::ValueTreeLocation ("/current", root), ownRing);
        ASSERT_EQ (qvf::ValueTreeCopy::getNumLive(), before + 1);
    }

    EXPECT_TRUE (qvf::test::pumpUntil ([before]
                                       { return qvf::ValueTreeCopy::getNumLive() == before; }))
        << qvf::ValueTreeCopy::getNumLive() - before << " copies kept";
}

// A host that deactivates the instance and then restores a state runs no block to take the new
// copy: the message thread takes it, the bindings move to it, and the copy the blocks used before
// is let go at once with all it holds. Changes of a property follow the same way.
TEST (CriticalThreadValueTreeWithoutBlocks, aStateReplacedAfterTheHostStoppedTheBlocksIsTakenAndTheOldCopyLetGo)
{
    juce::ValueTree root ("store");
    root.appendChild (makeLiveState(), nullptr);
    qvf::PluginJobQueues queues;
    CriticalThreadValueTree copy (qvf::ValueTreeLocation ("/current", root), queues.getToAudioThread());
    qvf::ReadOnlyTreeProperty<int> outputMode;
    outputMode.set (qvf::ValueTreeLocation (qvf::ValueTreeLocation ("/current/", copy.getCriticalRoot()),
                                            "/other[output_mode]"));

    queues.audioThreadStarts();
    queues.runPendingTowardsAudioThread();
    ASSERT_EQ (outputMode.get(), 1);
    const int inUse = qvf::ValueTreeCopy::getNumLive();
    queues.audioThreadStops();

    auto replacement = makeLiveState();
    replacement.getChildWithName ("other").setProperty ("output_mode", 5, nullptr);
    root.appendChild (replacement, nullptr);
    root.removeChild (0, nullptr);

    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return copy.getCriticalRoot().getNumChildren() == 1
                                                && copy.getCriticalRoot().getChild (0).isEquivalentTo (replacement)
                                                && qvf::ValueTreeCopy::getNumLive() <= inUse; }))
        << qvf::ValueTreeCopy::getNumLive() - inUse << " copies kept beside the one in use";
    EXPECT_EQ (outputMode.get(), 5);

    replacement.getChildWithName ("other").setProperty ("output_mode", 6, nullptr);
    EXPECT_TRUE (qvf::test::pumpUntil ([&]
                                       { return outputMode.get() == 6; }));
}

// A ring with room for exactly one copy-install record.
class SmallRingTest : public CriticalThreadValueTreeTest
{
protected:
    SmallRingTest()
        : CriticalThreadValueTreeTest (qvf::LockFreeCallQueue::getRecordSize (&CriticalThreadValueTree::installPendingCopy) + 1)
    {
    }
};

TEST_F (SmallRingTest, droppedInstallStaysPendingUntilARecordIsAccepted)
{
    // The first copy's record fills the ring; the rebuild for the new child cannot be posted.
    live().appendChild (juce::ValueTree ("late"), nullptr);
    ASSERT_TRUE (copy->isRebuildPending());
    qvf::test::pumpMessages (3 * CriticalThreadValueTree::rebuildIntervalMs);
    EXPECT_TRUE (copy->isRebuildPending());

    // The first copy's record takes the newest copy waiting: the one whose record was dropped.
    drain();
    EXPECT_TRUE (installedEqualsLive());

    rebuildAndDrain();
    EXPECT_TRUE (installedEqualsLive());
}

TEST_F (SmallRingTest, droppedPropertySetFallsBackToAFullCopy)
{
    drain();

    // A property-set record is larger than the ring: this change cannot travel alone.
    liveOther().setProperty ("label", "narrow", nullptr);
    EXPECT_TRUE (copy->isRebuildPending());

    drain();
    EXPECT_EQ (installedOther()["label"].toString(), "wide");

    rebuildAndDrain();
    EXPECT_TRUE (installedEqualsLive());
}

TEST_F (CriticalThreadValueTreeTest, blockSideNeitherAllocatesNorFrees)
{
    drain();
    liveOther().setProperty ("output_mode", 5, nullptr);
    live().appendChild (juce::ValueTree ("more"), nullptr);
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return ! copy->isRebuildPending(); }));
    liveOther().setProperty ("output_mode", 6, nullptr);

    // A property set on the installed copy, an install, a property set on the new copy, run as
    // the audio thread runs them. (Counted first, checked afterwards: a failing check allocates.)
    int recordsRun = 0;
    long allocations = 0, frees = 0;
    {
        qvf::test::AllocationCounter counter;
        recordsRun = drain();
        allocations = counter.getAllocations();
        frees = counter.getFrees();
    }

    EXPECT_EQ (recordsRun, 3);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_TRUE (installedEqualsLive());
}

TEST_F (CriticalThreadValueTreeTest, installsMoveBoundPropertiesWithoutAllocatingOrLocking)
{
    // As the engine binds them before audio runs: properties the live state has, a property it
    // lacks and a node it lacks, which re-binding creates in every copy installed.
    const qvf::ValueTreeLocation copyCurrent ("/current/", copy->getCriticalRoot());
    qvf::ReadOnlyTreeProperty<int> outputMode, routingChannels, missingProperty, missingNode;
    qvf::ReadOnlyTreeProperty<bool> routingEnabled;
    outputMode.set (qvf::ValueTreeLocation (copyCurrent, "other[output_mode]"));
    routingChannels.set (qvf::ValueTreeLocation (copyCurrent, "other/input_routing[channel_input_routing]"));
    routingEnabled.set (qvf::ValueTreeLocation (copyCurrent, "other/input_routing[enabled]"));
    missingProperty.set (qvf::ValueTreeLocation (copyCurrent, "other[not_in_the_live_state]"));
    missingNode.set (qvf::ValueTreeLocation (copyCurrent, "absent/deeper[value]"));

    // Runs one block where the audio thread runs it. (Counted first, checked afterwards.)
    struct Counts
    {
        int recordsRun = 0;
        long allocations = -1, frees = -1, locks = -1;
    };
    const auto block = [this]
    {
        Counts counts;
        std::thread audio ([&]
                           {
            qvf::test::AllocationCounter allocationCounter;
            qvf::test::LockCounter lockCounter;
            counts.recordsRun = drain();
            counts.allocations = allocationCounter.getAllocations();
            counts.frees = allocationCounter.getFrees();
            counts.locks = lockCounter.getLocks(); });
        audio.join();
        return counts;
    };

    // The first copy, posted before the bindings were made, replaces the placeholder where the
    // processor is prepared. Every copy rebuilt after that replaces the one before in a block.
    drain();
    std::vector<Counts> installs;

    for (const auto* added : { "more", "yet_more" })
    {
        live().appendChild (juce::ValueTree (added), nullptr);
        liveOther().setProperty ("output_mode", 6, nullptr);
        ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                           { return ! copy->isRebuildPending(); }));
        installs.push_back (block());
    }

    for (const auto& counts : installs)
    {
        EXPECT_EQ (counts.recordsRun, 1);
        EXPECT_EQ (counts.allocations, 0);
        EXPECT_EQ (counts.frees, 0);
        EXPECT_EQ (counts.locks, 0);
    }

    // Re-binding still behaves as it did: bound to the new copy, missing parts created there.
    EXPECT_EQ (outputMode.get(), 6);
    EXPECT_EQ (routingChannels.get(), 2);
    EXPECT_TRUE (routingEnabled.get());
    EXPECT_TRUE (installedOther().hasProperty ("not_in_the_live_state"));
    EXPECT_TRUE (installed().getChildWithName ("absent").getChildWithName ("deeper").hasProperty ("value"));
    EXPECT_FALSE (live().getChildWithName ("absent").isValid());
    installedOther().setProperty ("output_mode", 8, nullptr);
    EXPECT_EQ (outputMode.get(), 8);
}

TEST_F (CriticalThreadValueTreeTest, propertySetOnANodeWithSeveralBoundPropertiesAllocatesNothing)
{
    // As the engine binds them: several cached properties on each of two nodes of the copy, one
    // node below the other. (Numbers only: replacing a string value frees the old string.)
    const qvf::ValueTreeLocation copyCurrent ("/current/", copy->getCriticalRoot());
    qvf::ReadOnlyTreeProperty<int> outputMode, routingChannels;
    qvf::ReadOnlyTreeProperty<bool> routingEnabled, outputModeAsFlag;
    outputMode.set (qvf::ValueTreeLocation (copyCurrent, "other[output_mode]"));
    outputModeAsFlag.set (qvf::ValueTreeLocation (copyCurrent, "other[output_mode]"));
    routingEnabled.set (qvf::ValueTreeLocation (copyCurrent, "other/input_routing[enabled]"));
    routingChannels.set (qvf::ValueTreeLocation (copyCurrent, "other/input_routing[channel_input_routing]"));
    drain();
    ASSERT_EQ (outputMode.get(), 1);
    ASSERT_TRUE (routingEnabled.get());

    liveOther().setProperty ("output_mode", 0, nullptr);
    auto liveRouting = liveOther().getChildWithName ("input_routing");
    liveRouting.setProperty ("enabled", false, nullptr);
    liveRouting.setProperty ("channel_input_routing", 3, nullptr);
    ASSERT_FALSE (copy->isRebuildPending());

    // Run where the audio thread runs the ring. (Counted first, checked afterwards.)
    int recordsRun = 0;
    long allocations = -1, frees = -1;
    std::thread audio ([&]
                       {
        qvf::test::AllocationCounter counter;
        recordsRun = drain();
        allocations = counter.getAllocations();
        frees = counter.getFrees(); });
    audio.join();

    EXPECT_EQ (recordsRun, 3);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (frees, 0);
    EXPECT_EQ (outputMode.get(), 0);
    EXPECT_FALSE (outputModeAsFlag.get());
    EXPECT_FALSE (routingEnabled.get());
    EXPECT_EQ (routingChannels.get(), 3);
}
} // namespace
