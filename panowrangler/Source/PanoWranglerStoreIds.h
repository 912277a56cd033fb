#pragma once

#include <juce_core/juce_core.h>

/** The product's settings under "/current/other", as the definition binds them and the engine
    reads them. They are saved with host projects and presets, so they never change. */
namespace PanoWranglerStoreIds
{
// Nodes.
inline constexpr const char* other = "other";
inline constexpr const char* inputRouting = "input_routing";

// Properties of "other/input_routing".
inline constexpr const char* enabled = "enabled";
inline constexpr const char* channelLeftOn = "channel_l_on";
inline constexpr const char* channelRightOn = "channel_r_on";
inline constexpr const char* channelLeftPhase = "channel_l_phase";
inline constexpr const char* channelRightPhase = "channel_r_phase";
inline constexpr const char* channelInputRouting = "channel_input_routing";

// Properties of "other".
inline constexpr const char* fxSelection = "fxselection";
inline constexpr const char* modDestinationA = "mod_dest_a";
inline constexpr const char* lfoShape = "lfo_shape";
inline constexpr const char* outputMode = "output_mode";
inline constexpr const char* isUsingPanBeforeWidth = "is_using_pan_before_width";

// Property of "other/other".
inline constexpr const char* shiftLeftRightSwap = "shift_lrswap";

/** "/other/input_routing[<property>]": an input-routing setting relative to the live state. */
inline juce::String inputRoutingPath (const char* property)
{
    return juce::String ("/") + other + "/" + inputRouting + "[" + property + "]";
}
} // namespace PanoWranglerStoreIds
