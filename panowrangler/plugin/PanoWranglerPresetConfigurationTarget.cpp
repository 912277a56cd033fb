#include "panowrangler/plugin/PanoWranglerPresetConfigurationTarget.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

#include <array>
#include <iterator>
#include <utility>

namespace ids = PanoWranglerStoreIds;

namespace
{
// Each input-routing setting's place among the properties the upgrade writes, in the table's order.
#define PANOWRANGLER_UPGRADE_POSITION(id, storedName, field, type, initial, upgraded, upgradePosition) upgradePosition,
constexpr int upgradePositions[] = { PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_UPGRADE_POSITION) };
#undef PANOWRANGLER_UPGRADE_POSITION

constexpr size_t numInputRoutingSettings = std::size (upgradePositions);

constexpr bool isEachUpgradePositionTakenOnce()
{
    for (int position = 0; position < (int) numInputRoutingSettings; ++position)
    {
        int rows = 0;

        for (const auto taken : upgradePositions)
            rows += taken == position ? 1 : 0;

        if (rows != 1)
            return false;
    }

    return true;
}

static_assert (isEachUpgradePositionTakenOnce(), "the input-routing settings' upgrade positions are 0, 1, 2... each taken once");

/** The table's rows in the order the upgrade writes them. */
constexpr std::array<size_t, numInputRoutingSettings> rowsInUpgradeOrder()
{
    std::array<size_t, numInputRoutingSettings> rows {};

    for (size_t row = 0; row < numInputRoutingSettings; ++row)
        rows[(size_t) upgradePositions[row]] = row;

    return rows;
}

/** Gives every input-routing setting the value the upgrade of an old preset writes, in upgrade order. */
void writeUpgradedValues (juce::ValueTree& routing)
{
    const std::pair<const char*, juce::var> upgradedValues[] = {
#define PANOWRANGLER_UPGRADED_VALUE(id, storedName, field, type, initial, upgraded, upgradePosition) { ids::id, juce::var (upgraded) },
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_UPGRADED_VALUE)
#undef PANOWRANGLER_UPGRADED_VALUE
    };

    for (const auto row : rowsInUpgradeOrder())
        routing.setProperty (upgradedValues[row].first, upgradedValues[row].second, nullptr);
}
} // namespace

juce::String PanoWranglerPresetConfigurationTarget::applyPreset (const juce::ValueTree& preset)
{
    upgradeOldState (preset);
    return PluginPresetConfigurationTarget::applyPreset (preset);
}

void PanoWranglerPresetConfigurationTarget::upgradeOldState (juce::ValueTree state)
{
    auto other = state.getChildWithName (ids::other);

    if (! other.isValid())
        return;

    // A loaded file holds texts: an empty text and a missing property both mean an old preset.
    if (other[ids::shiftLeftRightSwap].toString().isEmpty())
        other.setProperty (ids::shiftLeftRightSwap, 0, nullptr);

    auto routing = other.getChildWithName (ids::inputRouting);

    if (! routing.isValid())
        return;

    if ((int) routing[ids::enabled] != 0)
    {
        // A state from a newer edition may leave out a setting; read as false, a missing
        // on-switch would silence its channel.
#define PANOWRANGLER_COMPLETE(id, storedName, field, type, initial, upgraded, upgradePosition) \
    if (! routing.hasProperty (ids::id))                                                       \
        routing.setProperty (ids::id, juce::var (initial), nullptr);
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_COMPLETE)
#undef PANOWRANGLER_COMPLETE
        return;
    }

    // An empty text reads as false and 0 wherever these values are used.
    writeUpgradedValues (routing);
}
