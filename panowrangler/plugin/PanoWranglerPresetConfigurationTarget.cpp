#include "panowrangler/plugin/PanoWranglerPresetConfigurationTarget.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

namespace ids = PanoWranglerStoreIds;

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
#define PANOWRANGLER_COMPLETE(id, storedName, field, type, initial, upgraded) \
    if (! routing.hasProperty (ids::id))                                      \
        routing.setProperty (ids::id, juce::var (initial), nullptr);
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_COMPLETE)
#undef PANOWRANGLER_COMPLETE
        return;
    }

    // An empty text reads as false and 0 wherever these values are used. The switch is set first
    // (the table sets it once more, to the same value), so a preset that lacks it lists it first.
    routing.setProperty (ids::enabled, 1, nullptr);

#define PANOWRANGLER_UPGRADE(id, storedName, field, type, initial, upgraded) \
    routing.setProperty (ids::id, juce::var (upgraded), nullptr);
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_UPGRADE)
#undef PANOWRANGLER_UPGRADE
}
