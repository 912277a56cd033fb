#include "panowrangler/plugin/PanoWranglerPresetConfigurationTarget.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

#include <iterator>

namespace ids = PanoWranglerStoreIds;

namespace
{
#define PANOWRANGLER_COUNT(id, storedName, field, type, initial, upgraded) +1
constexpr size_t numInputRoutingSettings = 0 PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_COUNT);
#undef PANOWRANGLER_COUNT

/** The value the upgrade of an old preset gives an input-routing setting. */
juce::var upgradedValue (juce::StringRef id)
{
#define PANOWRANGLER_UPGRADED(id_, storedName, field, type, initial, upgraded) \
    if (id == juce::StringRef (ids::id_))                                      \
        return juce::var (upgraded);
    PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_UPGRADED)
#undef PANOWRANGLER_UPGRADED
    jassertfalse; // not an input-routing setting
    return {};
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
#define PANOWRANGLER_COMPLETE(id, storedName, field, type, initial, upgraded) \
    if (! routing.hasProperty (ids::id))                                      \
        routing.setProperty (ids::id, juce::var (initial), nullptr);
        PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_COMPLETE)
#undef PANOWRANGLER_COMPLETE
        return;
    }

    // An empty text reads as false and 0 wherever these values are used. An upgraded preset lists
    // the switch first, then each channel's on and phase switches together, then the mode.
    const char* const upgradeOrder[] = { ids::enabled, ids::channelLeftOn, ids::channelLeftPhase,
                                         ids::channelRightOn, ids::channelRightPhase, ids::channelInputRouting };
    static_assert (std::size (upgradeOrder) == numInputRoutingSettings, "every input-routing setting is upgraded");

    for (const auto* id : upgradeOrder)
        routing.setProperty (id, upgradedValue (id), nullptr);
}
