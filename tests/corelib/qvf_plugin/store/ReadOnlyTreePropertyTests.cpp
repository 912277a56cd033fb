// Cached int and bool settings: they follow sets, string values, removal and tree replacement.
#include "qvf_plugin/store/ReadOnlyTreeProperty.h"

#include <gtest/gtest.h>

using qvf::ReadOnlyTreeProperty;
using qvf::ValueTreeLocation;

namespace
{
// A store whose "other" node has no "output_mode" yet.
struct StoreFixture : public ::testing::Test
{
    // Members are built before this body runs, so the three nodes exist on their own until it
    // links "other" under "current" and "current" under the root.
    StoreFixture()
    {
        current.appendChild (other, nullptr);
        store.appendChild (current, nullptr);
    }

    ValueTreeLocation outputMode() const
    {
        // Combines a base location "/current/" resolved against the root with a path relative to
        // it, so together they name the property "output_mode" on store/current/other.
        return ValueTreeLocation (ValueTreeLocation ("/current/", store), "/other[output_mode]");
    }

    juce::ValueTree store { "store" }, current { "current" }, other { "other" };
};

using ReadOnlyTreePropertyTest = StoreFixture;
} // namespace

TEST_F (ReadOnlyTreePropertyTest, aMissingPropertyReadsZeroAndIsCreatedVoid)
{
    ReadOnlyTreeProperty<int> mode;
    // Binding to a property that does not exist yet still works: the test expects the node to gain
    // "output_mode" as a void var, which reads as 0.
    mode.set (outputMode());

    EXPECT_EQ (mode.get(), 0);
    EXPECT_TRUE (other.hasProperty ("output_mode"));
    EXPECT_TRUE (other["output_mode"].isVoid());
}

TEST_F (ReadOnlyTreePropertyTest, followsEverySetThroughVarConversion)
{
    ReadOnlyTreeProperty<int> asInt;
    ReadOnlyTreeProperty<bool> asBool;
    asInt.set (outputMode());
    asBool.set (outputMode());

    struct Case
    {
        juce::var stored;
        int expectedInt;
        bool expectedBool;
    };

    // The bool is read from the stored var itself and not from the int. "true" gives int 0 but
    // bool true, 3.7 truncates to 3, and a void var gives 0 and false.
    const Case cases[] = {
        { 2, 2, true },
        { "1", 1, true }, // a string of digits gives its number
        { 0, 0, false },
        { 1, 1, true },
        { "0", 0, false },
        { 3.7, 3, true },
        { "true", 0, true },
        { juce::var(), 0, false },
        { -4, -4, true },
    };

    for (const auto& c : cases)
    {
        // Each get follows its set with no message pumping in between, so the cached value must
        // already have changed when setProperty returns.
        other.setProperty ("output_mode", c.stored, nullptr);
        EXPECT_EQ (asInt.get(), c.expectedInt) << c.stored.toString();
        EXPECT_EQ (asBool.get(), c.expectedBool) << c.stored.toString();
    }
}

TEST_F (ReadOnlyTreePropertyTest, removingThePropertyReadsZero)
{
    other.setProperty ("output_mode", 5, nullptr);
    ReadOnlyTreeProperty<int> mode;
    ReadOnlyTreeProperty<bool> flag;
    mode.set (outputMode());
    flag.set (outputMode());
    ASSERT_EQ (mode.get(), 5);
    ASSERT_TRUE (flag.get());

    // Removing the property acts like storing a void: the int reads 0 and the bool reads false.
    other.removeProperty ("output_mode", nullptr);

    EXPECT_EQ (mode.get(), 0);
    EXPECT_FALSE (flag.get());
}

TEST_F (ReadOnlyTreePropertyTest, replacingTheTreeRereadsFromTheReplacement)
{
    other.setProperty ("output_mode", 1, nullptr);
    ReadOnlyTreeProperty<int> mode;
    mode.set (outputMode());

    juce::ValueTree newCurrent ("current");
    newCurrent.appendChild (juce::ValueTree ("other").setProperty ("output_mode", 2, nullptr), nullptr);
    // The replacement is appended before the old "current" is removed, so for a moment the root
    // holds two "current" children. The test expects the binding to end on the new one.
    store.appendChild (newCurrent, nullptr);
    store.removeChild (current, nullptr);

    EXPECT_EQ (mode.get(), 2);

    // Bound to the new node: the old one no longer matters.
    other.setProperty ("output_mode", 9, nullptr);
    // A change to the old, detached node must not reach the value any more.
    EXPECT_EQ (mode.get(), 2);
    newCurrent.getChild (0).setProperty ("output_mode", 4, nullptr);
    EXPECT_EQ (mode.get(), 4);
}

TEST_F (ReadOnlyTreePropertyTest, duringAHoldTheReplacementIsReadAtTheRelease)
{
    other.setProperty ("output_mode", 1, nullptr);
    ReadOnlyTreeProperty<int> mode;
    mode.set (outputMode());

    juce::ValueTree newCurrent ("current");
    newCurrent.appendChild (juce::ValueTree ("other").setProperty ("output_mode", 2, nullptr), nullptr);

    // While the shared flag is held, the swap is not picked up and the value stays 1. It is reread
    // from the replacement on release.
    qvf::sharedFlag.hold();
    store.appendChild (newCurrent, nullptr);
    store.removeChild (current, nullptr);
    EXPECT_EQ (mode.get(), 1);
    qvf::sharedFlag.release();

    EXPECT_EQ (mode.get(), 2);
}

TEST_F (ReadOnlyTreePropertyTest, aChildPropertyOfTheSameNameSetsTheValue)
{
    ReadOnlyTreeProperty<int> mode;
    mode.set (outputMode());
    juce::ValueTree below ("below");
    other.appendChild (below, nullptr);

    // The property is set on a child of the bound node, yet the value still becomes 3.
    below.setProperty ("output_mode", 3, nullptr);

    EXPECT_EQ (mode.get(), 3);
}

TEST_F (ReadOnlyTreePropertyTest, aSecondSetReleasesTheFirstBinding)
{
    ReadOnlyTreeProperty<int> mode;
    mode.set (outputMode());
    // Rebinding drops the first location: a later "output_mode" change leaves the value at 0, and
    // only "gain" moves it.
    mode.set (ValueTreeLocation ("/current/other[gain]", store));

    other.setProperty ("output_mode", 7, nullptr);
    EXPECT_EQ (mode.get(), 0);
    other.setProperty ("gain", 6, nullptr);
    EXPECT_EQ (mode.get(), 6);
}
