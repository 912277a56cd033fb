// Action lists: immediate calls, calls held during a subtree swap and their replay.
#include "qvf_plugin/store/Actions.h"

#include <juce_data_structures/juce_data_structures.h>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using qvf::Actions;
using qvf::sharedFlag;

namespace
{
using Log = std::vector<juce::String>;

// A list of void(int) whose two callbacks write "<tag>a<n>" and "<tag>b<n>".
struct RecordingList
{
    RecordingList (Log& logToUse, const juce::String& tag)
    {
        list.add ([&logToUse, tag] (int n)
                  { logToUse.push_back (tag + "a" + juce::String (n)); });
        list.add ([&logToUse, tag] (int n)
                  { logToUse.push_back (tag + "b" + juce::String (n)); });
    }

    Actions<void (int)> list;
};

// Holds sharedFlag for one scope, as a subtree swap does.
struct ScopedHold
{
    ScopedHold() { sharedFlag.hold(); }
    ~ScopedHold()
    {
        if (! released)
            sharedFlag.release();
    }
    void release()
    {
        released = true;
        sharedFlag.release();
    }
    bool released = false;
};
} // namespace

TEST (ActionsQueue, immediateCallRunsEveryFunctionInOrderBeforeReturning)
{
    Log log;
    RecordingList recording (log, "");

    recording.list.call (1);
    EXPECT_EQ (log, (Log { "a1", "b1" }));

    Actions<void (int)> empty;
    empty.call (2); // nothing to run, nothing to fail
    EXPECT_EQ (log, (Log { "a1", "b1" }));
}

TEST (ActionsQueue, heldCallsReplayInOrderWithTheirArgumentsAfterTheRelease)
{
    Log log;
    RecordingList recording (log, "");

    ScopedHold hold;
    for (int n : { 1, 2, 3 })
        recording.list.call (n);

    EXPECT_TRUE (log.empty());

    hold.release();
    EXPECT_EQ (log, (Log { "a1", "b1", "a2", "b2", "a3", "b3" }));

    // Every queue is empty after a release: a second one replays nothing.
    sharedFlag.hold();
    sharedFlag.release();
    EXPECT_EQ (log.size(), 6u);
}

TEST (ActionsQueue, theNewestListReplaysFirst)
{
    Log log;
    RecordingList older (log, "old-");
    RecordingList newer (log, "new-");

    ScopedHold hold;
    older.list.call (1);
    newer.list.call (2);
    older.list.call (3);
    hold.release();

    EXPECT_EQ (log, (Log { "new-a2", "new-b2", "old-a1", "old-b1", "old-a3", "old-b3" }));
}

TEST (ActionsQueue, aListDestroyedDuringTheHoldDropsItsCalls)
{
    Log log;
    RecordingList kept (log, "kept-");
    auto dropped = std::make_unique<RecordingList> (log, "dropped-");

    ScopedHold hold;
    dropped->list.call (1);
    kept.list.call (2);
    dropped.reset();
    hold.release();

    EXPECT_EQ (log, (Log { "kept-a2", "kept-b2" }));
}

TEST (ActionsQueue, aListDestroyedByAReplayedCallDropsItsCallsAndTheReplayGoesOn)
{
    // The replay reaches the next older list after the one it is draining: destroying that one
    // from a replayed call must neither run its calls nor stop the lists older than it.
    Log log;
    RecordingList oldest (log, "oldest-");
    auto middle = std::make_unique<RecordingList> (log, "middle-");
    Actions<void (int)> newest;
    newest.add ([&log, &middle] (int n)
                {
                    log.push_back ("newest-" + juce::String (n));
                    middle.reset(); });

    ScopedHold hold;
    oldest.list.call (1);
    middle->list.call (2);
    newest.call (3);
    hold.release();

    EXPECT_EQ (log, (Log { "newest-3", "oldest-a1", "oldest-b1" }));
}

TEST (ActionsQueue, aHeldTreeArgumentStillNamesTheSameNode)
{
    juce::ValueTree node ("node");
    juce::var seen;

    Actions<void (juce::ValueTree&, const juce::Identifier&)> list;
    list.add ([&seen] (juce::ValueTree& tree, const juce::Identifier& name)
              { seen = tree.getProperty (name); });

    ScopedHold hold;
    node.setProperty ("p", 1, nullptr);
    list.call (node, "p");
    node.setProperty ("p", 2, nullptr);
    hold.release();

    EXPECT_EQ (seen, juce::var (2));
}

TEST (ActionsQueue, aReleaseInsideAReplayedCallRunsEveryCallExactlyOnce)
{
    // A replayed callback that swaps another subtree holds and releases again while the outer
    // drain is still running: the remaining calls must run once each, in order.
    Log log;
    Actions<void (int)> list;
    list.add ([&log] (int n)
              {
                  log.push_back (juce::String (n));
                  if (n == 1)
                  {
                      sharedFlag.hold();
                      sharedFlag.release();
                  } });

    ScopedHold hold;
    for (int n : { 1, 2, 3 })
        list.call (n);
    hold.release();

    EXPECT_EQ (log, (Log { "1", "2", "3" }));
}

TEST (ActionsQueue, callsHeldByANestedHoldDuringAReplayRunOnceAtItsRelease)
{
    // A replayed call swaps another subtree: what an older list records under that hold runs at
    // the nested release, once, before the outer replay goes on.
    Log log;
    RecordingList older (log, "old-");
    Actions<void (int)> newer;
    newer.add ([&log, &older] (int n)
               {
                   log.push_back ("new-" + juce::String (n));
                   sharedFlag.hold();
                   older.list.call (n * 10);
                   sharedFlag.release();
                   log.push_back ("new-done"); });

    ScopedHold hold;
    newer.call (1);
    hold.release();

    EXPECT_EQ (log, (Log { "new-1", "old-a10", "old-b10", "new-done" }));
}

TEST (ActionsQueue, callsMadeWhileReplayingRunAtOnce)
{
    Log log;
    RecordingList target (log, "t-");
    Actions<void (int)> trigger;
    trigger.add ([&target] (int n)
                 { target.list.call (n * 10); });

    ScopedHold hold;
    trigger.call (1);
    hold.release();

    EXPECT_EQ (log, (Log { "t-a10", "t-b10" }));
}
