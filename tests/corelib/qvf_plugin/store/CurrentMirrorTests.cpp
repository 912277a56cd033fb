// The mirror of the live state: after any change made to the store, and after the live node is
// exchanged, its copy equals the live node, and a copy handed out is the caller's own.
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/CurrentMirror.h"

#include <gtest/gtest.h>

#include <functional>

using qvf::Current;
using qvf::CurrentMirror;

namespace
{
// The type handed to the mirror and given to replacement nodes; it names the same "current" child
// that Current keeps in the store, so both follow one node.
const juce::Identifier currentType ("current");

// Builds a live node with a property, an "other" child and a nested params/0/value chain, plus a
// "definition" child beside it, so tests can change things inside and outside the live node.
struct CurrentMirrorTest : public ::testing::Test
{
    CurrentMirrorTest()
    {
        // A ValueTree copy shares the node's data, so the setup edits the live node itself.
        auto live = juce::ValueTree (current.getNode());
        live.setProperty ("mark", "start", nullptr);
        live.appendChild (juce::ValueTree ("other").setProperty ("mode", 1, nullptr), nullptr);
        juce::ValueTree parameter ("0");
        parameter.appendChild (juce::ValueTree ("value").setProperty ("value", 1.0, nullptr), nullptr);
        // "params" does not exist yet and is created here, giving the path params/0/value that the
        // deep changes reach through getChild (0).getChild (0).
        live.getOrCreateChildWithName ("params", nullptr).appendChild (parameter, nullptr);
        // Sits beside the live node, not inside it, for the test that changes the store elsewhere.
        store.appendChild (juce::ValueTree ("definition").setProperty ("d", 1, nullptr), nullptr);
    }

    juce::ValueTree live() const { return current.getNode(); }

    ::testing::AssertionResult mirrorsTheLiveNode() const
    {
        // Fetched afresh at each check, so the comparison uses what the mirror holds at that
        // moment.
        const auto copy = mirror.copyState();

        if (copy.isEquivalentTo (live()))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "copy " << copy.toXmlString() << "\nlive " << live().toXmlString();
    }

    // Declared first because members are built in order and Current and CurrentMirror are both
    // built from it.
    juce::ValueTree store { "store" };
    Current current { store };
    CurrentMirror mirror { store, currentType };
};

/** Hears each change of a tree and makes one more in answer, before later listeners hear the first. */
struct Answering : public juce::ValueTree::Listener
{
    // Left empty, the listener does nothing when a child is added.
    std::function<void (juce::ValueTree&)> onChildAdded;

    void valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child) override
    {
        if (onChildAdded)
            onChildAdded (child);
    }
};
} // namespace

// The rows run in order on one node and lean on each other: the new child's property needs
// "__metadata" from the row before. Children [other, params, __metadata] moved from 0 to 2 become
// [params, __metadata, other].
TEST_F (CurrentMirrorTest, followsEveryKindOfChangeInsideTheLiveNode)
{
    const struct
    {
        const char* what;
        // Takes the tree by value; the copy shares the live node, so the change reaches it.
        std::function<void (juce::ValueTree)> change;
    } changes[] = {
        { "a property of the node changed", [] (juce::ValueTree t)
          { t.setProperty ("mark", "edited", nullptr); } },
        { "a property added deep down", [] (juce::ValueTree t)
          { t.getChildWithName ("params").getChild (0).getChild (0).setProperty ("extra", 2, nullptr); } },
        { "a value set deep down", [] (juce::ValueTree t)
          { t.getChildWithName ("params").getChild (0).getChild (0).setProperty ("value", 2.5, nullptr); } },
        { "a property removed", [] (juce::ValueTree t)
          { t.removeProperty ("mark", nullptr); } },
        { "a child added with children", [] (juce::ValueTree t)
          {
              juce::ValueTree metadata ("__metadata");
              metadata.setProperty ("name", "Warm", nullptr).appendChild (juce::ValueTree ("tags"), nullptr);
              t.appendChild (metadata, nullptr);
          } },
        { "a property of the new child", [] (juce::ValueTree t)
          { t.getChildWithName ("__metadata").setProperty ("name", "Cold", nullptr); } },
        { "children moved", [] (juce::ValueTree t)
          { t.moveChild (0, t.getNumChildren() - 1, nullptr); } },
        { "a property of a moved child", [] (juce::ValueTree t)
          { t.getChildWithName ("other").setProperty ("mode", 3, nullptr); } },
        { "a child removed", [] (juce::ValueTree t)
          { t.removeChild (t.getChildWithName ("params"), nullptr); } },
        { "every child removed", [] (juce::ValueTree t)
          { t.removeAllChildren (nullptr); } },
        { "every property removed", [] (juce::ValueTree t)
          { t.removeAllProperties (nullptr); } },
    };

    // Checking after every row makes a mirror that falls one change behind fail under that row's
    // name.
    for (const auto& c : changes)
    {
        c.change (live());
        EXPECT_TRUE (mirrorsTheLiveNode()) << c.what;
    }
}

TEST_F (CurrentMirrorTest, followsTheLiveNodeWhenItIsExchangedAndLeavesTheOldOneBehind)
{
    // Kept so a later edit of the node that went can show it is no longer followed.
    auto old = live();
    auto replacement = juce::ValueTree (currentType).setProperty ("mark", "preset", nullptr);
    replacement.appendChild (juce::ValueTree ("other").setProperty ("mode", 4, nullptr), nullptr);

    ASSERT_TRUE (current.replaceWith (replacement));
    EXPECT_TRUE (mirrorsTheLiveNode());
    // Only the replacement carries "preset"; the old node still says "start", so this shows which
    // node was copied.
    EXPECT_EQ (mirror.copyState()["mark"], "preset");

    // The node that went is no longer followed; the new one is.
    old.setProperty ("mark", "gone", nullptr);
    live().getChildWithName ("other").setProperty ("mode", 5, nullptr);
    EXPECT_TRUE (mirrorsTheLiveNode());
}

TEST_F (CurrentMirrorTest, aChangeHeardBeforeTheChildThatBroughtItStillArrives)
{
    // A listener registered before the mirror's on the new child hears its addition first and
    // changes it, so the mirror hears of a node it has not met before it hears of the node.
    Answering answering;
    answering.onChildAdded = [] (juce::ValueTree& child)
    { child.setProperty ("answered", true, nullptr); };

    auto other = live().getChildWithName ("other");
    other.addListener (&answering);
    other.appendChild (juce::ValueTree ("inner").setProperty ("v", 1, nullptr), nullptr);
    // Removed before the test body ends, since the tree outlives the local listener.
    other.removeListener (&answering);

    EXPECT_TRUE (mirrorsTheLiveNode());
    // The listener set "answered" during the addition, before the mirror heard of the child, yet
    // the copy holds it.
    EXPECT_TRUE (mirror.copyState().getChildWithName ("other").getChildWithName ("inner")["answered"]);
}

// Changes a sibling's property, adds a sibling and sets a property on the store root; none of
// these may show up in the copy.
TEST_F (CurrentMirrorTest, changesOutsideTheLiveNodeAreNotCopied)
{
    store.getChildWithName ("definition").setProperty ("d", 2, nullptr);
    store.appendChild (juce::ValueTree ("status"), nullptr);
    store.setProperty ("root", 1, nullptr);

    EXPECT_TRUE (mirrorsTheLiveNode());
}

TEST_F (CurrentMirrorTest, aCopyHandedOutIsTheCallersOwn)
{
    auto copy = mirror.copyState();
    copy.setProperty ("mark", "mine", nullptr);
    copy.getChildWithName ("other").setProperty ("mode", 9, nullptr);
    copy.appendChild (juce::ValueTree ("added"), nullptr);

    // Edits to the copy at three depths leave the live node's "mark" as "start".
    EXPECT_EQ (live()["mark"], "start");
    EXPECT_TRUE (mirrorsTheLiveNode());
}

// No Current here, so the store starts without a "current" child and the copy is invalid.
TEST (CurrentMirror, aStoreWithoutTheNodeGivesAnInvalidCopyUntilItIsAdded)
{
    juce::ValueTree store ("store");
    CurrentMirror mirror (store, currentType);
    EXPECT_FALSE (mirror.copyState().isValid());

    // Added after the mirror was built, the node is still found without making a new mirror.
    store.appendChild (juce::ValueTree (currentType).setProperty ("mark", "new", nullptr), nullptr);
    EXPECT_EQ (mirror.copyState()["mark"], "new");
}
