// Value and change subscriptions: what they deliver, when, and what add() refuses.
#include "corelib/qvf_plugin/store/ReplacementLiveState.h"
#include "qvf_plugin/store/ValueTreeActions.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using qvf::ValueTreeActions;
using qvf::ValueTreeLocation;

namespace
{
using Values = std::vector<juce::var>;

// actions is declared last, so it is destroyed first, before the values and counter its callbacks
// write to. It sits in a unique_ptr so a test can destroy it in the middle of a hold.
struct ActionsFixture : public ::testing::Test
{
    // Adds an ActionItem on path that appends every value it receives to values.
    bool watch (const juce::String& path)
    {
        // add takes ownership of the item and answers whether it kept it; paths it refuses give
        // false.
        return actions->add (std::make_unique<ValueTreeActions::ActionItem> (
            ValueTreeLocation (path, store), [this] (const juce::var& v)
            { values.push_back (v); }));
    }

    // Adds an ActionAnyItem on path that counts its firings.
    bool count (const juce::String& path, bool includeProperties)
    {
        // includeProperties decides whether property changes count alongside structural ones.
        return actions->add (std::make_unique<ValueTreeActions::ActionAnyItem> (
            ValueTreeLocation (path, store), [this]
            { ++fired; },
            includeProperties));
    }

    juce::ValueTree routing() const
    {
        // Invalid when any step is missing, since getChildWithName then returns an invalid tree.
        return store.getChildWithName ("current").getChildWithName ("other").getChildWithName ("input_routing");
    }

    juce::ValueTree store { "store" };
    Values values;
    int fired = 0;
    std::unique_ptr<ValueTreeActions> actions = std::make_unique<ValueTreeActions>();
};

using ValueTreeActionsTest = ActionsFixture;

const char* const enabledPath = "/current/other/input_routing[enabled]";
} // namespace

TEST_F (ValueTreeActionsTest, anItemCreatesItsPathWithoutCallingBack)
{
    // Adding the item creates every node on the path and the addressed property, as void, without
    // calling back.
    ASSERT_TRUE (watch (enabledPath));

    EXPECT_TRUE (routing().isValid());
    EXPECT_TRUE (routing().hasProperty ("enabled"));
    EXPECT_TRUE (values.empty());
}

TEST_F (ValueTreeActionsTest, anItemHearsOnlyItsPropertyOnItsOwnNode)
{
    ASSERT_TRUE (watch (enabledPath));
    auto node = routing();
    juce::ValueTree below ("below");
    node.appendChild (below, nullptr);

    node.setProperty ("enabled", true, nullptr);
    node.setProperty ("something_else", 1, nullptr);
    below.setProperty ("enabled", false, nullptr);

    // Only "enabled" on input_routing itself reaches the item; another property on that node and
    // "enabled" on a child do not.
    EXPECT_EQ (values, (Values { true }));
}

TEST_F (ValueTreeActionsTest, removingThePropertyOrTheNodeDeliversVoid)
{
    ASSERT_TRUE (watch (enabledPath));
    auto node = routing();
    node.setProperty ("enabled", true, nullptr);

    // Four deliveries in all: true, void when the property goes, true again, and void when the
    // node goes. The node is then made anew, so routing() finds a different one.
    node.removeProperty ("enabled", nullptr);
    ASSERT_EQ (values.size(), 2u);
    EXPECT_TRUE (values[1].isVoid());

    node.setProperty ("enabled", true, nullptr);
    node.getParent().removeChild (node, nullptr); // re-created empty by the fixation
    ASSERT_EQ (values.size(), 4u);
    EXPECT_TRUE (values[3].isVoid());
    EXPECT_TRUE (routing().isValid());
    EXPECT_NE (routing(), node);
}

TEST_F (ValueTreeActionsTest, duringASwapAnItemSeesOnlyTheFinalValue)
{
    ASSERT_TRUE (watch (enabledPath));
    routing().setProperty ("enabled", 0, nullptr);
    values.clear();

    qvf::test::ReplacementLiveState replacement (1);

    // While sharedFlag is held nothing is delivered. After release every delivered value is 3, the
    // last one written, and never 2.
    qvf::sharedFlag.hold();
    replacement.swapInto (store);
    replacement.routing.setProperty ("enabled", 2, nullptr);
    replacement.routing.setProperty ("enabled", 3, nullptr);
    EXPECT_TRUE (values.empty());
    qvf::sharedFlag.release();

    ASSERT_FALSE (values.empty());
    for (const auto& v : values)
        EXPECT_EQ (v, juce::var (3));
}

TEST_F (ValueTreeActionsTest, anAnyItemWithoutPropertiesCountsStructuralChangesBelow)
{
    ASSERT_TRUE (count ("/current", false));
    auto current = store.getChildWithName ("current");
    juce::ValueTree a ("a"), b ("b");

    current.setProperty ("p", 1, nullptr);
    current.appendChild (a, nullptr);
    a.appendChild (b, nullptr);
    b.setProperty ("q", 2, nullptr);
    a.removeChild (b, nullptr);

    // Without properties only structure counts: appending a, appending b and removing b give 3,
    // while p and q are ignored.
    EXPECT_EQ (fired, 3);
}

TEST_F (ValueTreeActionsTest, anAnyItemWithPropertiesAlsoCountsPropertyChanges)
{
    ASSERT_TRUE (count ("/current", true));
    auto current = store.getChildWithName ("current");
    juce::ValueTree a ("a");
    current.appendChild (a, nullptr);

    current.setProperty ("p", 1, nullptr);
    a.setProperty ("q", 2, nullptr);

    // Appending a, setting p and setting q on a give 3.
    EXPECT_EQ (fired, 3);
}

TEST_F (ValueTreeActionsTest, anAnyItemFiresOnceWhenItsNodeIsReplaced)
{
    ASSERT_TRUE (count ("/current", true));
    auto oldCurrent = store.getChildWithName ("current");
    juce::ValueTree newCurrent ("current");
    newCurrent.appendChild (juce::ValueTree ("x"), nullptr);

    // The new current is appended before the old one goes, both under one hold, yet the item fires
    // only once.
    qvf::sharedFlag.hold();
    store.appendChild (newCurrent, nullptr);
    store.removeChild (oldCurrent, nullptr);
    qvf::sharedFlag.release();

    EXPECT_EQ (fired, 1);
}

TEST_F (ValueTreeActionsTest, addRefusesItemsThatHoldNoNode)
{
    juce::ValueTree current ("current");
    store.appendChild (current, nullptr);

    struct Case
    {
        const char* path;
        bool kept;
    };

    const Case cases[] = {
        { "/current/{4}[v]", false },      // index out of range
        { "/current/item[id='']", false }, // empty selector value
        { "current/{0}", false },          // relative, and tryFix never fixes those
        { "/current/item[id=1]", true },
    };

    // Each path is tried as an item and as an any-item, and both must get the same verdict.
    for (const auto& c : cases)
    {
        EXPECT_EQ (watch (c.path), c.kept) << c.path;
        EXPECT_EQ (count (c.path, true), c.kept) << c.path;
    }

    // Appending a child gives the index paths a node to name, but refused items stay out: setting
    // v on the first child reaches no callback.
    current.appendChild (juce::ValueTree ("late"), nullptr);
    current.getChild (0).setProperty ("v", 1, nullptr);
    EXPECT_TRUE (values.empty());
}

TEST_F (ValueTreeActionsTest, runAllCallsAnyItemsThenItemsWithTheirCurrentValues)
{
    std::vector<juce::String> order;
    actions->add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current[a]", store), [&] (const juce::var& v)
        { order.push_back ("a=" + v.toString()); }));
    actions->add (std::make_unique<ValueTreeActions::ActionAnyItem> (
        ValueTreeLocation ("/current", store), [&]
        { order.push_back ("any"); },
        false));
    actions->add (std::make_unique<ValueTreeActions::ActionItem> (
        ValueTreeLocation ("/current[b]", store), [&] (const juce::var& v)
        { order.push_back ("b=" + v.toString()); }));
    store.getChildWithName ("current").setProperty ("a", 1, nullptr);
    store.getChildWithName ("current").setProperty ("b", 2, nullptr);
    order.clear();

    // runAll calls the any-item before the items, although it was added between them. The items
    // then run in the order they were added, with the values now in the store.
    actions->runAll();

    EXPECT_EQ (order, (std::vector<juce::String> { "any", "a=1", "b=2" }));
}

TEST_F (ValueTreeActionsTest, destroyedDuringAHoldItsRecordedCallsAreDropped)
{
    ASSERT_TRUE (watch (enabledPath));
    ASSERT_TRUE (count ("/current", true));

    qvf::sharedFlag.hold();
    routing().setProperty ("enabled", true, nullptr);
    // Destroying actions while held drops what was recorded during the hold, so release delivers
    // nothing to either item.
    actions.reset();
    qvf::sharedFlag.release();

    EXPECT_TRUE (values.empty());
    EXPECT_EQ (fired, 0);
}
