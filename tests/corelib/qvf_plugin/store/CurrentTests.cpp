// Exchanging a subtree: observers hear about it only once the new tree is complete.
#include "qvf_plugin/store/Current.h"
#include "qvf_plugin/store/ValueTreeActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using qvf::Current;
using qvf::ValueTreeActions;
using qvf::ValueTreeLocation;

namespace
{
using Log = std::vector<juce::String>;

// A detached "current" tree with other[mode], used as a replacement for the live node.
juce::ValueTree makeCurrent (int mode)
{
    juce::ValueTree current ("current");
    current.appendChild (juce::ValueTree ("other").setProperty ("mode", mode, nullptr), nullptr);
    return current;
}

struct CurrentFixture : public ::testing::Test
{
    CurrentFixture()
    {
        store.appendChild (juce::ValueTree ("config"), nullptr);
        // Mode 1 is the live value that later checks compare against.
        juce::ValueTree (current.getNode()).appendChild (juce::ValueTree ("other").setProperty ("mode", 1, nullptr), nullptr);
    }

    // An ActionItem that logs "<tag>=<value>" for every delivery.
    void watch (const juce::String& path, const juce::String& tag)
    {
        // An ASSERT inside this void helper returns only from watch, not from the test.
        ASSERT_TRUE (actions.add (std::make_unique<ValueTreeActions::ActionItem> (
            ValueTreeLocation (path, store),
            [this, tag] (const juce::var& v)
            { log.push_back (tag + "=" + v.toString()); })));
    }

    bool swapIn (const juce::ValueTree& newTree, std::function<void()> callback = {})
    {
        // Exchanges the node Current holds, under Current's own fixation.
        return Current::swapTree (current.getFixation(), current.getNode(), newTree, callback);
    }

    juce::ValueTree store { "store" };
    Current current { store };
    Log log;
    ValueTreeActions actions;
};

using CurrentTest = CurrentFixture;
} // namespace

TEST_F (CurrentTest, createsAndFollowsTheCurrentNode)
{
    ASSERT_TRUE (current.getNode().isValid());
    EXPECT_EQ (current.getNode(), store.getChildWithName ("current"));

    const auto replacement = makeCurrent (2);
    ASSERT_TRUE (swapIn (replacement));

    EXPECT_EQ (current.getNode(), replacement);
    // Current adds its node before the constructor body appends "config", so the store was
    // [current, config]; the old node goes and the replacement comes after "config", leaving two
    // children with it at index 1.
    EXPECT_EQ (store.getNumChildren(), 2);
    EXPECT_EQ (store.getChild (1), replacement); // appended as the last child
}

TEST_F (CurrentTest, observersHearOnlyTheFinishedTreeAfterTheCallback)
{
    watch ("/current/other[mode]", "mode");
    watch ("/current/params/p0/value[value]", "param"); // missing in the new tree: created there
    // Cleared so only deliveries caused by the swap are compared.
    log.clear();

    const auto replacement = makeCurrent (2);
    ASSERT_TRUE (swapIn (replacement, [&]
                         {
        log.push_back ("callback");
        // Changed to 3 while observers are held, so no delivery ever carries 2.
        replacement.getChildWithName ("other").setProperty ("mode", 3, nullptr); }));

    // Replay: the newest observer first; every delivery carries the final value.
    EXPECT_EQ (log, (Log { "callback", "param=", "mode=3", "mode=3" }));
    EXPECT_TRUE (replacement.getChildWithName ("params").isValid());
}

TEST_F (CurrentTest, anUnusableExchangeChangesNothing)
{
    watch ("/current/other[mode]", "mode");
    log.clear();
    const auto before = store.createCopy();
    bool called = false;
    const auto callback = [&called]
    { called = true; };

    juce::ValueTree detached ("current");
    // A node that is not the one held is refused, as is an invalid new tree below; neither runs
    // the callback.
    EXPECT_FALSE (Current::swapTree (current.getFixation(), detached, makeCurrent (5), callback));
    EXPECT_FALSE (swapIn ({}, callback)); // never just delete the live state

    EXPECT_FALSE (called);
    EXPECT_TRUE (store.isEquivalentTo (before));
    EXPECT_TRUE (log.empty());

    // No hold was left behind: changes are heard at once.
    juce::ValueTree (current.getNode()).getChildWithName ("other").setProperty ("mode", 6, nullptr);
    EXPECT_EQ (log, (Log { "mode=6" }));
}

TEST_F (CurrentTest, swappingANodeWithItselfKeepsItAndRunsTheCallback)
{
    // Swapping a node with itself must still run the callback and leave its mode at 1.
    const auto node = current.getNode();
    bool called = false;

    EXPECT_TRUE (swapIn (node, [&called]
                         { called = true; }));

    EXPECT_TRUE (called);
    EXPECT_EQ (current.getNode(), node);
    EXPECT_EQ (store.getChildWithName ("current"), node);
    EXPECT_EQ ((int) node.getChildWithName ("other")["mode"], 1);
}

TEST_F (CurrentTest, exchangesAnyNodeLikeTheSettingsTree)
{
    qvf::ValueTreeFixation configFixation (ValueTreeLocation ("/config[volume]", store));
    watch ("/config[volume]", "volume");
    log.clear();

    juce::ValueTree fresh ("config");
    fresh.setProperty ("volume", 7, nullptr);
    // swapTree is static and works on any fixation, here one on "/config[volume]", so the settings
    // node is exchanged the same way.
    ASSERT_TRUE (Current::swapTree (configFixation, configFixation.getNode(), fresh, {}));

    EXPECT_EQ (configFixation.getNode(), fresh);
    EXPECT_EQ (log, (Log { "volume=7" }));
}

TEST_F (CurrentTest, aThrowingCallbackStillEndsTheHold)
{
    watch ("/current/other[mode]", "mode");
    log.clear();

    // The exception passes out of swapTree, yet the observers still get "mode=2", and the next
    // change is heard at once.
    EXPECT_THROW (swapIn (makeCurrent (2), []
                          { throw std::runtime_error ("failed"); }),
                  std::runtime_error);
    EXPECT_EQ (log, (Log { "mode=2" }));

    juce::ValueTree (current.getNode()).getChildWithName ("other").setProperty ("mode", 4, nullptr);
    EXPECT_EQ (log, (Log { "mode=2", "mode=4" }));
}
