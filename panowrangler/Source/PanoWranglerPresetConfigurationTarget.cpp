#include "PanoWranglerPresetConfigurationTarget.h"

namespace
{
// Store names of the product's settings. Persisted in presets and host state.
const juce::Identifier otherType ("other");
const juce::Identifier shiftLrSwap ("shift_lrswap");
const juce::Identifier inputRoutingType ("input_routing");
const juce::Identifier enabled ("enabled");
const juce::Identifier channelLeftOn ("channel_l_on");
const juce::Identifier channelLeftPhase ("channel_l_phase");
const juce::Identifier channelRightOn ("channel_r_on");
const juce::Identifier channelRightPhase ("channel_r_phase");
const juce::Identifier channelInputRouting ("channel_input_routing");
} // namespace

juce::String PanoWranglerPresetConfigurationTarget::applyPreset (const juce::ValueTree& preset)
{
    upgradeOldState (preset);
    return PluginPresetConfigurationTarget::applyPreset (preset);
}

void PanoWranglerPresetConfigurationTarget::upgradeOldState (juce::ValueTree state)
{
    auto other = state.getChildWithName (otherType);

    if (! other.isValid())
        return;

    // A loaded file holds texts: an empty text and a missing property both mean an old preset.
    if (other[shiftLrSwap].toString().isEmpty())
        other.setProperty (shiftLrSwap, 0, nullptr);

    auto routing = other.getChildWithName (inputRoutingType);

    if (! routing.isValid() || (int) routing[enabled] != 0)
        return;

    // An empty text reads as false and 0 wherever these values are used.
    routing.setProperty (enabled, 1, nullptr);
    routing.setProperty (channelLeftOn, 1, nullptr);
    routing.setProperty (channelLeftPhase, juce::String(), nullptr);
    routing.setProperty (channelRightOn, 1, nullptr);
    routing.setProperty (channelRightPhase, juce::String(), nullptr);
    routing.setProperty (channelInputRouting, juce::String(), nullptr);
}
