// Fixations: binding, event fan-out, the property filter and re-binding when the tree changes.
#include "corelib/qvf_plugin/store/ReplacementLiveState.h"
#include "qvf_plugin/store/ValueTreeFixation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using qvf::ValueTreeFixation;
using qvf::ValueTreeLocation;

namespace
{
using Log = std::vector<juce::String>;

// A fixation whose five lists write one line each per event into log.
struct LoggingFixation
{
    // fixation is built from the path before its lists get actions, so nothing that happens while
    // it binds is logged. log is declared first, so it outlives the fixation whose actions write
    // to it.
    LoggingFixation (const juce::String& path, const juce::ValueTree& root)
        : fixation (ValueTreeLocation (path, root))
    {
        fixation.childAddedActions.add ([this] (juce::ValueTree& parent, juce::ValueTree& child)
                                        { log.push_back ("added " + child.getType().toString() + " to " + parent.getType().toString()); });
        fixation.childRemovedActions.add ([this] (juce::ValueTree& parent, juce::ValueTree& child)
                                          { log.push_back ("removed " + child.getType().toString() + " from " + parent.getType().toString()); });
        fixation.childOrderActions.add ([this] (juce::ValueTree& parent)
                                        { log.push_back ("reordered " + parent.getType().toString()); });
        fixation.propertyActions.add ([this] (juce::ValueTree& tree, const juce::Identifier& name)
                                      { log.push_back ("property " + name.toString() + " of " + tree.getType().toString()); });
        // Reads the node when the action runs, so the line names the node just bound.
        fixation.refixActions.add ([this]
                                   { log.push_back ("refix to " + fixation.getNode().getType().toString()); });
    }

    Log log;
    ValueTreeFixation fixation;
};

juce::ValueTree child (const juce::ValueTree& tree, const char* type)
{
    // Invalid when the child is missing.
    return tree.getChildWithName (type);
}

const char* const routingPath = "/current/other/input_routing[enabled]";
} // namespace

TEST (ValueTreeFixation, bindsToTheNodeItCreates)
{
    juce::ValueTree store ("store");
    LoggingFixation f (routingPath, store);

    // The constructor binds to the node it creates, adds the addressed property as void, and logs
    // nothing.
    ASSERT_TRUE (f.fixation.isFixed());
    const auto routing = child (child (child (store, "current"), "other"), "input_routing");
    EXPECT_EQ (f.fixation.getNode(), routing);
    EXPECT_TRUE (routing.hasProperty ("enabled"));
    EXPECT_TRUE (routing["enabled"].isVoid());
    EXPECT_TRUE (f.log.empty());
}

TEST (ValueTreeFixation, propertyFilterPassesOnlyTheAddressedName)
{
    juce::ValueTree store ("store");
    LoggingFixation f (routingPath, store);
    auto routing = f.fixation.getNode();
    juce::ValueTree below ("below");
    routing.appendChild (below, nullptr);
    f.log.clear();

    routing.setProperty ("enabled", true, nullptr);
    routing.setProperty ("other_property", 1, nullptr);
    below.setProperty ("enabled", false, nullptr); // the filter looks at the name only

    // Filtered by name only: "enabled" on the child passes, and other_property on the node does
    // not.
    EXPECT_EQ (f.log, (Log { "property enabled of input_routing", "property enabled of below" }));
}

TEST (ValueTreeFixation, withoutAPropertyEveryPropertyChangeBelowPasses)
{
    juce::ValueTree store ("store");
    LoggingFixation f ("/current/other", store);
    auto other = f.fixation.getNode();
    juce::ValueTree below ("below");
    other.appendChild (below, nullptr);
    f.log.clear();

    other.setProperty ("a", 1, nullptr);
    below.setProperty ("b", 2, nullptr);

    // With no property named, changes on the node and on its child both pass.
    EXPECT_EQ (f.log, (Log { "property a of other", "property b of below" }));
}

TEST (ValueTreeFixation, structuralEventsAnywhereBelowReachTheirLists)
{
    juce::ValueTree store ("store");
    LoggingFixation f ("/current", store);
    auto current = f.fixation.getNode();
    juce::ValueTree a ("a"), b ("b"), grandchild ("grandchild");
    current.appendChild (a, nullptr);
    current.appendChild (b, nullptr);
    a.appendChild (grandchild, nullptr);
    current.moveChild (0, 1, nullptr);
    a.removeChild (grandchild, nullptr);

    // Each line names the direct parent, so the grandchild's add and remove report a, not current;
    // moveChild logs one reorder.
    EXPECT_EQ (f.log, (Log { "added a to current", "added b to current", "added grandchild to a",
                             "reordered current", "removed grandchild from a" }));
}

TEST (ValueTreeFixation, aDeletedNodeIsRecreatedAndBoundAgain)
{
    juce::ValueTree store ("store");
    LoggingFixation f (routingPath, store);
    auto routing = f.fixation.getNode();
    routing.setProperty ("enabled", true, nullptr);
    routing.setProperty ("extra", 1, nullptr);
    f.log.clear();

    auto other = routing.getParent();
    // Removing input_routing makes the fixation create it again in "other" and bind to it.
    other.removeChild (routing, nullptr);

    const auto recreated = child (other, "input_routing");
    ASSERT_TRUE (recreated.isValid());
    EXPECT_NE (recreated, routing);
    EXPECT_EQ (f.fixation.getNode(), recreated);
    // Only the addressed property is put back; "extra" and the value true are gone.
    EXPECT_EQ (recreated.getNumProperties(), 1); // empty but for the addressed property
    EXPECT_TRUE (recreated["enabled"].isVoid());
    // The removal and the re-creation happen in "other", above the node it listens to.
    EXPECT_EQ (f.log, (Log { "refix to input_routing" }));

    // It now hears the new node, not the old one.
    f.log.clear();
    // The old node is no longer heard, and writes to the new one are.
    routing.setProperty ("enabled", false, nullptr);
    EXPECT_TRUE (f.log.empty());
    juce::ValueTree (f.fixation.getNode()).setProperty ("enabled", false, nullptr);
    EXPECT_EQ (f.log, (Log { "property enabled of input_routing" }));
}

TEST (ValueTreeFixation, followsTheReplacementWhenAnAncestorIsSwapped)
{
    juce::ValueTree store ("store");
    LoggingFixation f (routingPath, store);
    const qvf::test::ReplacementLiveState replacement (1);

    // Swapping the ancestor rebinds the fixation to the replacement's routing, with one refix line
    // and no new nodes beside the replacement.
    replacement.swapInto (store);

    EXPECT_EQ (f.fixation.getNode(), replacement.routing);
    EXPECT_EQ (f.log, (Log { "refix to input_routing" }));
    EXPECT_EQ (store.getNumChildren(), 1); // nothing was created beside the replacement
}

TEST (ValueTreeFixation, anOutOfRangeIndexLeavesItUnboundUntilTryFixFindsTheNode)
{
    juce::ValueTree store ("store");
    store.appendChild (juce::ValueTree ("current"), nullptr);
    // With current empty, index 0 names nothing, so neither location binds.
    LoggingFixation absolute ("/current/{0}", store);
    LoggingFixation relative ("current/{0}", store);

    EXPECT_FALSE (absolute.fixation.isFixed());
    EXPECT_FALSE (relative.fixation.isFixed());

    juce::ValueTree first ("first");
    child (store, "current").appendChild (first, nullptr);
    EXPECT_TRUE (absolute.log.empty()); // an unbound fixation hears nothing

    // tryFix binds the absolute location once "first" exists, and never binds the relative one.
    absolute.fixation.tryFix();
    relative.fixation.tryFix();
    EXPECT_EQ (absolute.fixation.getNode(), first);
    EXPECT_FALSE (relative.fixation.isFixed()); // relative locations never fix this way
}

TEST (ValueTreeFixation, tryFixCreatesNothing)
{
    juce::ValueTree store ("store");
    store.appendChild (juce::ValueTree ("current"), nullptr);
    // tryFix only finds. It binds when the whole path exists, and here it leaves "missing"
    // uncreated under "first".
    ValueTreeFixation fixation (ValueTreeLocation ("/current/{0}/missing[p]", store));
    ASSERT_FALSE (fixation.isFixed());

    child (store, "current").appendChild (juce::ValueTree ("first"), nullptr);
    fixation.tryFix();

    EXPECT_FALSE (fixation.isFixed());
    EXPECT_EQ (child (store, "current").getChild (0).getNumChildren(), 0);
}

TEST (ValueTreeFixation, destroyedDuringAHoldItsCallsAreDropped)
{
    juce::ValueTree store ("store");
    auto f = std::make_unique<LoggingFixation> ("/current", store);
    auto current = f->fixation.getNode();
    int callsAfterDestruction = 0;
    f->fixation.propertyActions.add ([&] (juce::ValueTree&, const juce::Identifier&)
                                     { ++callsAfterDestruction; });

    // Destroying the fixation while held drops the call recorded during the hold, including the
    // one to the action added here.
    qvf::sharedFlag.hold();
    current.setProperty ("p", 1, nullptr);
    f.reset();
    qvf::sharedFlag.release();

    EXPECT_EQ (callsAfterDestruction, 0);
}

TEST (ValueTreeFixation, fixationsShareTheirNodeOnlyWithinTheirOwnRoot)
{
    // Fixations of one node listen through one shared handle, found by their root and steps:
    // the same steps from another root (another instance's store) must stay apart, and a fixation
    // must keep hearing its node when others of the same node come and go.
    juce::ValueTree storeA ("store"), storeB ("store");
    // a is held in a unique_ptr so it can be destroyed while aWhole, on the same node, stays.
    auto a = std::make_unique<LoggingFixation> (routingPath, storeA);
    LoggingFixation b (routingPath, storeB);
    LoggingFixation aWhole ("/current/other/input_routing", storeA);
    auto aRouting = a->fixation.getNode();
    auto bRouting = b.fixation.getNode();
    ASSERT_NE (aRouting, bRouting);
    EXPECT_EQ (aWhole.fixation.getNode(), aRouting);

    aRouting.setProperty ("enabled", true, nullptr);
    EXPECT_EQ (a->log, (Log { "property enabled of input_routing" }));
    EXPECT_EQ (aWhole.log, (Log { "property enabled of input_routing" }));
    EXPECT_TRUE (b.log.empty());

    a.reset();
    // A new fixation on that node, addressing another property, binds to the same node aWhole
    // still hears.
    LoggingFixation aLater ("/current/other/input_routing[mode]", storeA);
    EXPECT_EQ (aLater.fixation.getNode(), aRouting);
    aWhole.log.clear();

    bRouting.setProperty ("mode", 2, nullptr);
    aRouting.setProperty ("mode", 3, nullptr);
    // b's node changed too, but b addresses "enabled", so its filter drops "mode".
    EXPECT_EQ (b.log, (Log {}));
    EXPECT_EQ (aWhole.log, (Log { "property mode of input_routing" }));
    EXPECT_EQ (aLater.log, (Log { "property mode of input_routing" }));

    // Replacing one store's "current" (the new one first, as a preset load does) re-binds its
    // fixations alone.
    auto otherCurrent = juce::ValueTree ("current");
    const auto oldCurrent = storeA.getChildWithName ("current");
    // The new current goes in first and the old one is removed after. aLater and aWhole rebind to
    // one new node under a re-created "other", and store B is untouched.
    storeA.appendChild (otherCurrent, nullptr);
    storeA.removeChild (oldCurrent, nullptr);
    EXPECT_EQ (aLater.log.back(), "refix to input_routing");
    EXPECT_EQ (aWhole.fixation.getNode(), aLater.fixation.getNode());
    EXPECT_TRUE (aWhole.fixation.getNode().isAChildOf (otherCurrent.getChildWithName ("other")));
    EXPECT_EQ (b.fixation.getNode(), bRouting);
    EXPECT_TRUE (b.log.empty());
}

TEST (ValueTreeFixation, anAncestorDeletedWithItsSiblingsIsRecreatedOnceForEveryFixationBelowIt)
{
    // Several fixations at several depths below one ancestor, two of them sharing a node but
    // addressing different properties. The root's children are removed one by one, as an
    // observed tree must be emptied: the ancestor comes back once, and each fixation is bound
    // in it with its own property, the shared node's second one included.
    juce::ValueTree store ("store");
    // The root gets three children, and only "before" and "a" have fixations under them.
    for (auto* type : { "before", "a", "after" })
        store.appendChild (juce::ValueTree (type), nullptr);

    LoggingFixation onA ("/a", store);
    LoggingFixation onBp ("/a/b[p]", store);
    LoggingFixation onBq ("/a/b[q]", store);
    LoggingFixation onD ("/a/b/c/d[r]", store);
    LoggingFixation elsewhere ("/before[s]", store);
    const auto oldA = child (store, "a");
    for (auto* f : { &onA, &onBp, &onBq, &onD, &elsewhere })
        f->log.clear();

    // Copied first, because removing children while iterating the tree would skip some.
    juce::Array<juce::ValueTree> originals;
    for (const auto& c : store)
        originals.add (c);
    for (const auto& c : originals)
        store.removeChild (c, nullptr);

    // Two children: "before" and "a" come back once each, and "after" does not, as no fixation
    // lies below it.
    ASSERT_EQ (store.getNumChildren(), 2); // "before" and "a", re-created, nothing twice
    const auto a = child (store, "a");
    const auto b = child (a, "b");
    const auto d = child (child (b, "c"), "d");
    ASSERT_TRUE (a.isValid() && a != oldA);
    EXPECT_EQ (onA.fixation.getNode(), a);
    EXPECT_EQ (onBp.fixation.getNode(), b);
    EXPECT_EQ (onBq.fixation.getNode(), b);
    EXPECT_EQ (onD.fixation.getNode(), d);
    EXPECT_EQ (elsewhere.fixation.getNode(), child (store, "before"));
    EXPECT_TRUE (b.hasProperty ("p") && b.hasProperty ("q") && d.hasProperty ("r"));
    // a holds just b and b holds just c, though two fixations address b.
    EXPECT_EQ (a.getNumChildren(), 1);
    EXPECT_EQ (b.getNumChildren(), 1);

    for (auto* f : { &onA, &onBp, &onBq, &onD, &elsewhere })
    {
        // Each fixation, the two sharing b included, is told of exactly one refix, and it is the
        // last line in its log.
        const auto refixes = std::count_if (f->log.begin(), f->log.end(), [] (const juce::String& line)
                                            { return line.startsWith ("refix"); });
        EXPECT_EQ (refixes, 1) << f->fixation.getNode().getType().toString();
        EXPECT_TRUE (! f->log.empty() && f->log.back().startsWith ("refix")); // told after binding
    }
}
