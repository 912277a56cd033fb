#pragma once

#include "qvf_plugin/presets/PluginPresetConfigurationTarget.h"

/** The product's preset target: the plug-in target with the upgrade of states written by older
    versions of the product in front of applying them. Presets loaded from files and the state the host restores
    both pass through it.

    A member of the product processor; message thread only.
*/
class PanoWranglerPresetConfigurationTarget : public qvf::PluginPresetConfigurationTarget
{
public:
    using PluginPresetConfigurationTarget::PluginPresetConfigurationTarget;

    /** Upgrades the tree in place, then applies it as the plug-in target does. */
    juce::String applyPreset (const juce::ValueTree& preset) override;

    /** Brings an older state up to date, in place:
        - "other" without a "shift_lrswap" text gets "shift_lrswap" 0;
        - an "other/input_routing" whose "enabled" reads as 0 (also missing or not a number) is
          switched on with both channels on, no phase inversion and routing mode 0;
        - any other "other/input_routing" gets each setting it lacks at the value a new instance
          starts with (a state from a newer edition may leave out the ones it does not use).
        A state without "other" is left as it is. */
    static void upgradeOldState (juce::ValueTree state);
};
