/*
 * Tests the option list of a choice control through a subclass that counts calls to its selection
 * and option hooks. selectValue looks a value up among the option values and acts only on a match.
 * addOption appends a name and value pair.
 */
#include "qvf_plugin/xci/controls/MultiSelectionControl.h"

#include <gtest/gtest.h>

namespace
{
struct Chooser : qvf::MultiSelectionControl
{
    void selectionChanged() override { ++changes; }
    void optionsChanged() override { ++optionChanges; }
    int changes = 0, optionChanges = 0;
};
} // namespace

TEST (MultiSelectionControlTest, selectsTheFirstMatchAndNotifiesOnlyWhenAsked)
{
    Chooser chooser;
    std::vector<juce::var> told;
    chooser.onChange = [&] (const juce::var& v)
    { told.push_back (v); };

    // With no options, nothing is selected and no hook fires.
    chooser.selectValue (1, true); // no options
    EXPECT_EQ (chooser.changes, 0);

    chooser.names = { "a", "b", "c" };
    chooser.values = { 1, 2, 2 };
    chooser.selectedIndex = 0;

    chooser.selectValue (7, true); // no match
    EXPECT_EQ (chooser.selectedIndex, 0);
    EXPECT_EQ (chooser.changes, 0);
    EXPECT_TRUE (told.empty());

    // The values hold 2 twice, and the first of them, index 1, is chosen. With notify false,
    // selectionChanged still fires but onChange does not.
    chooser.selectValue (2, false);
    EXPECT_EQ (chooser.selectedIndex, 1);
    EXPECT_EQ (chooser.changes, 1);
    EXPECT_TRUE (told.empty());

    chooser.selectValue (1, true);
    EXPECT_EQ (chooser.selectedIndex, 0);
    ASSERT_EQ (told.size(), 1u);
    EXPECT_EQ (told[0], juce::var (1));

    // Notify without a change callback calls nothing but selectionChanged.
    chooser.onChange = nullptr;
    chooser.selectValue (2, true);
    // This is the third selection change: to 2, then to 1, then to 2 again.
    EXPECT_EQ (chooser.changes, 3);
}

TEST (MultiSelectionControlTest, addingAnOptionAppendsItsNameAndValueAndSelectsNothing)
{
    Chooser chooser;
    chooser.addOption ("a", 4);
    chooser.addOption ("b", "x");

    EXPECT_EQ (chooser.names, juce::StringArray ({ "a", "b" }));
    EXPECT_EQ (chooser.values, juce::Array<juce::var> ({ 4, "x" }));
    EXPECT_EQ (chooser.optionChanges, 2);
    EXPECT_EQ (chooser.changes, 0);
    // Adding options never moves the selection from its starting index of 0.
    EXPECT_EQ (chooser.selectedIndex, 0);
}
