/*
 * Checks how the preset target upgrades the old form of the "other" node: when a preset file
 * loads, when a host state is applied, and through upgradeOldState called directly. It also checks
 * the order in which a saved preset writes the routing settings. The fixture writes preset text
 * into a user folder and exposes the target and its live tree. The direct test takes its rows from
 * the routing settings table macro, so a row added to that table is checked too.
 */
#include "panowrangler/plugin/PanoWranglerPresetConfigurationTarget.h"

#include "corelib/qvf_plugin/presets/PresetTargetFixture.h"
#include "panowrangler/state/PanoWranglerStoreIds.h"

#include <gtest/gtest.h>

#include <map>

namespace
{
using Properties = std::map<juce::String, juce::String>;

// A std::map of string values makes the comparison ignore property order and var types.
Properties propertiesOf (const juce::ValueTree& node)
{
    Properties properties;

    for (int i = 0; i < node.getNumProperties(); ++i)
        properties[node.getPropertyName (i).toString()] = node[node.getPropertyName (i)].toString();

    return properties;
}

// What the upgraded routing nodes of the partial old presets below are expected to hold: enabled
// and both channels "1", the phase switches and the mode empty.
const Properties upgradedRouting { { "enabled", "1" }, { "channel_l_on", "1" }, { "channel_l_phase", "" }, { "channel_r_on", "1" }, { "channel_r_phase", "" }, { "channel_input_routing", "" } };

using PanoWranglerPresetTargetTest = qvf::test::PresetTargetFixture<PanoWranglerPresetConfigurationTarget>;

TEST_F (PanoWranglerPresetTargetTest, oldPresetsAreUpgradedWhenLoaded)
{
    // other is the XML placed inside <current>; hasOther and hasRouting say which nodes the live
    // tree has after loading; shift is the expected shift_lrswap text.
    struct Case
    {
        const char* other;
        bool hasOther;
        juce::String shift;
        bool hasRouting;
        Properties routing;
    };

    // A missing or empty shift_lrswap reads back as "0" and "1" stays. The three partial routing
    // nodes, including channel_l_on="0" alone, come back as upgradedRouting, while the last case,
    // holding every setting with enabled "1", keeps its values.
    const Case cases[] = {
        { "", false, {}, false, {} },
        { "<other/>", true, "0", false, {} },
        { "<other shift_lrswap=\"\"/>", true, "0", false, {} },
        { "<other shift_lrswap=\"1\"/>", true, "1", false, {} },
        { "<other shift_lrswap=\"1\"><input_routing channel_l_on=\"0\"/></other>", true, "1", true, upgradedRouting },
        { "<other><input_routing enabled=\"0\" channel_l_phase=\"1\" channel_input_routing=\"3\"/></other>", true, "0", true, upgradedRouting },
        { "<other><input_routing enabled=\"abc\"/></other>", true, "0", true, upgradedRouting },
        { "<other shift_lrswap=\"0\"><input_routing enabled=\"1\" channel_l_on=\"0\" channel_r_on=\"1\" channel_l_phase=\"1\""
          " channel_r_phase=\"0\" channel_input_routing=\"3\"/></other>",
          true,
          "0",
          true,
          { { "enabled", "1" }, { "channel_l_on", "0" }, { "channel_r_on", "1" }, { "channel_l_phase", "1" }, { "channel_r_phase", "0" }, { "channel_input_routing", "3" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.other);
        // Every case writes the same file name again, so each load reads only that case's text.
        writePreset ("Old.preset", juce::String ("<current>") + c.other + "</current>");

        ASSERT_TRUE (target->loadFile (getUserRoot()->getChild ("Old.preset")).wasOk());

        const auto other = live().getChildWithName ("other");
        ASSERT_EQ (other.isValid(), c.hasOther);

        // A preset without an other node gets none, so there is nothing more to check for it.
        if (! c.hasOther)
            continue;

        EXPECT_EQ (other["shift_lrswap"].toString(), c.shift);

        const auto routing = other.getChildWithName ("input_routing");
        ASSERT_EQ (routing.isValid(), c.hasRouting);

        if (c.hasRouting)
        {
            EXPECT_EQ (propertiesOf (routing), c.routing);
        }
    }
}

// upgradeOldState works in place on the current tree; because input_routing starts empty, every
// property it ends with was written by the upgrade.
TEST (PanoWranglerPresetUpgrade, writesEveryListedSettingAtItsUpgradePositionWithItsUpgradedValue)
{
    // No property to start with, so the order the upgrade writes in is the order it leaves.
    juce::ValueTree state ("current");
    auto routing = state.getOrCreateChildWithName ("other", nullptr).getOrCreateChildWithName ("input_routing", nullptr);

    PanoWranglerPresetConfigurationTarget::upgradeOldState (state);

    // Each row keeps only the stored name, the upgraded value and the upgrade position from the
    // settings table; the other columns are dropped.
    const struct
    {
        const char* name;
        juce::var value;
        int position;
    } rows[] = {
#define PANOWRANGLER_ROW(id, storedName, field, type, initial, upgraded, upgradePosition) { storedName, juce::var (upgraded), upgradePosition },
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_ROW)
#undef PANOWRANGLER_ROW
    };

    // Checking the count first keeps each row's position within range for getPropertyName.
    ASSERT_EQ (routing.getNumProperties(), (int) std::size (rows));

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        EXPECT_EQ (routing.getPropertyName (row.position).toString(), row.name);
        EXPECT_EQ (routing[row.name], row.value);
    }
}

// A state applied as if from the host goes through the same upgrade: enabled 0 becomes
// upgradedRouting and shift_lrswap 0 is added, but no preset file becomes current.
TEST_F (PanoWranglerPresetTargetTest, aRestoredHostStateIsUpgradedTooAndLeavesTheCurrentFile)
{
    juce::ValueTree state ("current");
    state.getOrCreateChildWithName ("other", nullptr).getOrCreateChildWithName ("input_routing", nullptr).setProperty ("enabled", 0, nullptr);

    target->applyStateJob (state);

    const auto other = live().getChildWithName ("other");
    EXPECT_EQ ((int) other["shift_lrswap"], 0);
    EXPECT_EQ (propertiesOf (other.getChildWithName ("input_routing")), upgradedRouting);
    EXPECT_EQ (target->getCurrentFile(), nullptr);
}
TEST_F (PanoWranglerPresetTargetTest, aSavedUpgradedPresetListsEachChannelsSwitchesTogether)
{
    writePreset ("Old.preset", "<current><other shift_lrswap=\"1\"><input_routing enabled=\"0\"/></other></current>");
    ASSERT_TRUE (target->loadFile (getUserRoot()->getChild ("Old.preset")).wasOk());
    ASSERT_TRUE (target->saveToFile (getUserRoot()->getChild ("Upgraded")).wasOk());

    const auto saved = getUserRootFolder().getChildFile ("Upgraded.preset").loadFileAsString();
    // The text is matched with CRLF line ends and the wrapped attribute line, so it fixes the
    // order enabled, channel_l_on, channel_l_phase, channel_r_on, channel_r_phase,
    // channel_input_routing.
    EXPECT_TRUE (saved.contains ("  <other shift_lrswap=\"1\">\r\n"
                                 "    <input_routing enabled=\"1\" channel_l_on=\"1\" channel_l_phase=\"\" channel_r_on=\"1\"\r\n"
                                 "                   channel_r_phase=\"\" channel_input_routing=\"\"/>\r\n"
                                 "  </other>\r\n"))
        << saved;
}
} // namespace
