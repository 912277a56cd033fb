/*
 * Checks how a Store lays out and fills its tree: the fixed order of the root's children, the
 * definition initialiser that runs once, defaults written from definition bindings, and
 * replaceWith, which swaps in a new live state. Tests build the store through StoreHarness, or by
 * hand with a scratch home and a LockFreeCallQueue. Either way, the queue's pending calls run
 * before the store is destroyed. Results are compared through childTypes and storedValueAt. The
 * replacement tests check that missing parameters are filled from their definitions and that
 * observers hear only the finished tree. They also check that foreign trees are refused and that
 * the audio-thread copy catches up.
 */
#include "corelib/qvf_plugin/store/StoreTestSupport.h"

#include "qvf_plugin/store/DefinitionIds.h"

#include "support/MessageLoop.h"
#include "support/PendingErrors.h"

#include <gtest/gtest.h>

namespace
{
using qvf::PluginParameterDatabase;
using qvf::Store;
using qvf::UiDefinition;
using qvf::test::FunctionInitialiser;
using qvf::test::StoreHarness;

// Lists only the direct children's types, in order, so a root reads like
// "current,config,definition"; a tree without children gives an empty string.
juce::String childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types.joinIntoString (",");
}

// Splits a path such as "/current/other[mode]" into the node that find returns from root and the
// bracketed property name, then reads that property, which is void when the node lacks it.
juce::var storedValueAt (const juce::ValueTree& root, const juce::String& path)
{
    const qvf::ValueTreeLocation location (path, root);
    return location.find().getProperty (location.getPropertyName());
}

TEST (Store, childrenComeInTheirFixedOrder)
{
    StoreHarness harness;
    // "parameter_info" comes last and only appears when parameters are defined; the
    // empty-definition test expects the same list without it.
    EXPECT_EQ (childTypes (harness.root()), "current,config,definition,status,alternate,parameter_info");
    EXPECT_EQ (harness.root().getType().toString(), "store");
    // Ties each getter to a fixed child index, so any change to the layout fails here.
    EXPECT_EQ (harness.store->getDefinitionTree(), harness.root().getChild (2));
    EXPECT_EQ (harness.store->getGlobalConfig().getConfigTree(), harness.root().getChild (1));
    EXPECT_EQ (harness.current(), harness.root().getChild (0));
    EXPECT_EQ (harness.store->getStatusTree().getNumChildren(), 0);
    EXPECT_EQ (harness.store->getAlternateTree().getNumChildren(), 0);
}

TEST (Store, initialiserRunsOnceAndIsDestroyedBeforeTheConstructorReturns)
{
    struct CountingInitialiser : public qvf::StoreDefinitionInitalizer
    {
        CountingInitialiser (int& runsToCount, bool& destroyedFlag) : runs (runsToCount),
                                                                      destroyed (destroyedFlag) {}
        ~CountingInitialiser() override { destroyed = true; }

        void initialise (Store& store) override
        {
            ++runs;
            // The definition node exists when the initialiser runs; the audio copy does not yet.
            EXPECT_TRUE (store.getDefinitionTree().isValid());
        }

        int& runs;
        bool& destroyed;
    };

    qvf::test::ScopedTemporaryHome home;
    qvf::LockFreeCallQueue ring (16384);
    int runs = 0;
    bool destroyed = false;

    {
        // The initialiser both runs and is destroyed inside the constructor, so both are seen as
        // soon as it returns.
        Store store (std::make_unique<CountingInitialiser> (runs, destroyed), ring);
        EXPECT_EQ (runs, 1);
        EXPECT_TRUE (destroyed);
        // Runs the calls the store posted for the audio thread before it is destroyed, as
        // StoreHarness's destructor does.
        ring.runPending();
    }

    // Still one run: destroying the store does not run the initialiser again.
    EXPECT_EQ (runs, 1);
}

TEST (Store, emptyDefinitionStillBuildsTheAudioCopy)
{
    StoreHarness harness ([] (Store&) {});
    EXPECT_EQ (harness.store->getDefinitionTree().getNumChildren(), 0);
    EXPECT_EQ (childTypes (harness.root()), "current,config,definition,status,alternate");

    // Even with an empty definition, one posted call waits in the queue, and running it installs a
    // copy whose only child equals the live "current".
    EXPECT_EQ (harness.toAudioThread.runPending(), 1);
    const auto copy = harness.store->getCriticalThreadValueTree().getCriticalRoot();
    ASSERT_EQ (copy.getNumChildren(), 1);
    EXPECT_TRUE (copy.getChild (0).isEquivalentTo (harness.current()));
}

TEST (Store, attributeDefaultsLandInTheStore)
{
    StoreHarness harness ([] (Store& store)
                          {
        // A value the definition finds already there is overwritten by the default.
        juce::ValueTree (store.getCurrent().getNode())
            .getOrCreateChildWithName ("other", nullptr)
            .setProperty ("mode", 5, nullptr);

        UiDefinition routing (store.getDefinitionTree(), "routing", "PanoWranglerInputRouting");
        PluginParameterDatabase::defineBinding (routing, "channel_l_on", "/current/other/input_routing[channel_l_on]", true);
        PluginParameterDatabase::defineBinding (routing, "channel_input_routing", "/current/other/input_routing[channel_input_routing]", 0);
        PluginParameterDatabase::defineBinding (routing, "mode", "/current/other[mode]", 2);

        // A binding without "defaultvalue" leaves a void property behind.
        UiDefinition nested (routing.getChildren(), "nested", "panel");
        // A binding with no "defaultvalue" still creates the node "look" and leaves "colour" on it
        // as a void var.
        nested.getAttributes().getOrCreateChildWithName ("colour", nullptr).setProperty ("binding", "/current/look[colour]", nullptr);

        // Unbound attributes, and bindings that cannot name a property, write nothing.
        nested.getAttributes().getOrCreateChildWithName ("plain", nullptr).setProperty ("defaultvalue", 9, nullptr);
        // A path without a leading slash and a path without a bracketed property both leave
        // nothing behind.
        PluginParameterDatabase::defineBinding (nested, "relative", "current/other[relative]", 1);
        PluginParameterDatabase::defineBinding (nested, "no_property", "/current/nowhere", 1); });

    const auto root = harness.root();
    EXPECT_EQ (storedValueAt (root, "/current/other/input_routing[channel_l_on]"), juce::var (true));
    EXPECT_EQ (storedValueAt (root, "/current/other/input_routing[channel_input_routing]"), juce::var (0));
    EXPECT_EQ (storedValueAt (root, "/current/other[mode]"), juce::var (2));

    const auto look = qvf::ValueTreeLocation ("/current/look", root).find();
    ASSERT_TRUE (look.hasProperty ("colour"));
    EXPECT_TRUE (look["colour"].isVoid());

    EXPECT_FALSE (harness.current().getChildWithName ("other").hasProperty ("relative"));
    EXPECT_FALSE (qvf::ValueTreeLocation ("/current/nowhere", root).find().hasProperty ("no_property"));
}

TEST (Store, bindingsTheLocationRefusesAreLoggedAndIgnored)
{
    // Drains errors left by earlier tests, so the count below covers only this store's
    // construction.
    qvf::test::takePendingErrors();

    StoreHarness harness ([] (Store& store)
                          {
        UiDefinition element (store.getDefinitionTree(), "element", "panel");
        PluginParameterDatabase::defineBinding (element, "relative", "current/other[relative]", 1);
        PluginParameterDatabase::defineBinding (element, "bad_index", "/current/{-1}/x[y]", 1);
        PluginParameterDatabase::defineBinding (element, "good", "/current/other[good]", 3); });

    EXPECT_EQ (storedValueAt (harness.root(), "/current/other[good]"), juce::var (3));

    const auto errors = qvf::test::takePendingErrors();
    // Two errors come, in definition order, one per refused binding. "good" still gets its default
    // of 3, so a refused binding does not stop the rest.
    ASSERT_EQ (errors.size(), 2u);
    EXPECT_TRUE (errors[0].message.contains ("relative"));
    EXPECT_TRUE (errors[1].message.contains ("bad_index"));
}

TEST (Store, laterBindingToOnePlaceWins)
{
    StoreHarness harness ([] (Store& store)
                          {
        UiDefinition outer (store.getDefinitionTree(), "outer", "panel");
        PluginParameterDatabase::defineBinding (outer, "shared", "/current/other[shared]", "outer");

        UiDefinition inner (outer.getChildren(), "inner", "panel");
        PluginParameterDatabase::defineBinding (inner, "shared", "/current/other[shared]", "inner");

        UiDefinition last (store.getDefinitionTree(), "last", "panel");
        PluginParameterDatabase::defineBinding (last, "twice", "/current/other[twice]", "first");
        PluginParameterDatabase::defineBinding (last, "again", "/current/other[twice]", "second"); });

    // The inner element comes after the outer one, so its default is written last and stays. Two
    // attributes on one element bound to one property end the same way, with "second".
    EXPECT_EQ (storedValueAt (harness.root(), "/current/other[shared]"), juce::var ("inner"));
    EXPECT_EQ (storedValueAt (harness.root(), "/current/other[twice]"), juce::var ("second"));
}

TEST (Store, twoStoresListTheirSettingsInCreationOrder)
{
    qvf::test::ScopedTemporaryHome home;
    qvf::LockFreeCallQueue firstRing (16384), secondRing (16384);
    // The shared list outlives both stores here. Each store's config joins it on construction and
    // leaves on destruction, keeping creation order.
    juce::SharedResourcePointer<qvf::GlobalConfigList> list;

    auto first = std::make_unique<Store> (FunctionInitialiser::make ([] (Store&) {}), firstRing);
    Store second (FunctionInitialiser::make ([] (Store&) {}), secondRing);

    EXPECT_NE (first->getRoot(), second.getRoot());
    ASSERT_EQ (list->size(), 2);
    EXPECT_EQ (list->getFirst(), &first->getGlobalConfig());

    firstRing.runPending();
    // Destroying the first store leaves the second at the front of the list.
    first.reset();
    ASSERT_EQ (list->size(), 1);
    EXPECT_EQ (list->getFirst(), &second.getGlobalConfig());
    secondRing.runPending();
}

//==============================================================================
// Replacing the live state.

class ReplaceWithTest : public ::testing::Test
{
protected:
    qvf::Current& current() { return harness.store->getCurrent(); }

    StoreHarness harness;
};

// Only parameter 0 and "other/mode" are present, so replaceWith has to create parameters 1 and 2
// from the definition.
juce::ValueTree presetWithWidthOnly (double width)
{
    juce::ValueTree preset ("current");
    juce::ValueTree parameter ("0");
    parameter.appendChild (juce::ValueTree ("value").setProperty ("value", width, nullptr), nullptr);
    preset.getOrCreateChildWithName ("params", nullptr).appendChild (parameter, nullptr);
    preset.getOrCreateChildWithName ("other", nullptr).setProperty ("mode", 3, nullptr);
    return preset;
}

TEST_F (ReplaceWithTest, missingParameterNodesAreCreatedWithDefaultsAndPresentValuesKept)
{
    const auto preset = presetWithWidthOnly (2.5);
    ASSERT_TRUE (current().replaceWith (preset));

    EXPECT_EQ (harness.current(), preset);
    // "current" is the preset node itself and now comes last, because the replacement is appended
    // before the old child is removed.
    EXPECT_EQ (childTypes (harness.root()), "config,definition,status,alternate,parameter_info,current");

    const auto root = harness.root();
    EXPECT_EQ (storedValueAt (root, "/current/params/0/value[value]"), juce::var (2.5));
    // Parameter 1 is rotation and parameter 2 is pan in stereoParameters, and both default to 0.0;
    // parameter 1's metadata takes its maximum of 1.0.
    EXPECT_EQ (storedValueAt (root, "/current/params/1/value[value]"), juce::var (0.0));
    EXPECT_EQ (storedValueAt (root, "/current/params/2/value[value]"), juce::var (0.0));
    EXPECT_EQ (storedValueAt (root, "/current/params/0/metadata[name]"), juce::var ("Stereo Width"));
    EXPECT_EQ (storedValueAt (root, "/current/params/1/metadata[max]"), juce::var (1.0));
    EXPECT_EQ (storedValueAt (root, "/current/other[mode]"), juce::var (3));
}

TEST_F (ReplaceWithTest, observersBoundToAMissingParameterHearItsDefault)
{
    // A control bound to a parameter the preset lacks re-binds inside the exchange and creates the
    // node there (with a void value) before the missing parameters are filled in; it must still
    // end up with the default, and hear only the finished tree.
    juce::StringArray heard;
    qvf::ValueTreeActions actions;
    const auto root = harness.root();
    // The callback records each value it hears and whether parameters 1 and 2 already held values
    // at that moment.
    actions.add (std::make_unique<qvf::ValueTreeActions::ActionItem> (
        qvf::ValueTreeLocation ("/current/params/0/value[value]", root),
        [&] (const juce::var& v)
        {
            const bool complete = ! storedValueAt (root, "/current/params/1/value[value]").isVoid()
                                  && ! storedValueAt (root, "/current/params/2/value[value]").isVoid();
            heard.add (v.toString() + (complete ? " complete" : " partial"));
        }));

    auto preset = presetWithWidthOnly (2.0);
    // With every parameter gone, parameter 0 must come back with the width default of 1.0, not the
    // void its observer creates.
    preset.getChildWithName ("params").removeAllChildren (nullptr);
    ASSERT_TRUE (current().replaceWith (preset));

    EXPECT_EQ (storedValueAt (root, "/current/params/0/value[value]"), juce::var (1.0));
    ASSERT_FALSE (heard.isEmpty());

    for (const auto& h : heard)
        EXPECT_EQ (h, juce::var (1.0).toString() + " complete");
}

TEST_F (ReplaceWithTest, treesThatAreNotALiveStateAreRefused)
{
    const auto before = harness.current();
    // A marker value: any partial replacement would lose 1.75.
    before.getChildWithName ("params").getChildWithName ("0").getChildWithName ("value").setProperty ("value", 1.75, nullptr);
    qvf::test::takePendingErrors();

    // An invalid tree, and trees typed "config" and "preset", are each refused and leave the live
    // state, its values and the child order untouched.
    for (const auto& tree : { juce::ValueTree(), juce::ValueTree ("config"), juce::ValueTree ("preset") })
    {
        EXPECT_FALSE (current().replaceWith (tree));
        EXPECT_EQ (harness.current(), before);
        EXPECT_EQ (storedValueAt (harness.root(), "/current/params/0/value[value]"), juce::var (1.75));
        EXPECT_EQ (childTypes (harness.root()), "current,config,definition,status,alternate,parameter_info");
    }

    // Each refusal logs one error.
    EXPECT_EQ (qvf::test::takePendingErrors().size(), 3u);
}

TEST_F (ReplaceWithTest, audioCopyFollowsAtItsNextRebuild)
{
    // Drains the initial copy first, so the pending rebuild seen below comes from the replacement
    // alone.
    harness.toAudioThread.runPending();
    ASSERT_TRUE (current().replaceWith (presetWithWidthOnly (0.5)));

    auto& copy = harness.store->getCriticalThreadValueTree();
    // replaceWith leaves the copy behind with a rebuild pending; the message loop must run before
    // the rebuild is done.
    ASSERT_TRUE (copy.isRebuildPending());
    ASSERT_TRUE (qvf::test::pumpUntil ([&]
                                       { return ! copy.isRebuildPending(); }));
    // The rebuilt copy reaches getCriticalRoot only once the queue's calls run on the audio side.
    harness.toAudioThread.runPending();

    EXPECT_TRUE (copy.getCriticalRoot().getChild (0).isEquivalentTo (harness.current()));
}
} // namespace
