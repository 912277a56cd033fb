#pragma once

#include <juce_core/juce_core.h>

/** The product's settings under "/current/other", as the definition binds them and the engine
    reads them. They are saved with host projects and presets, so they never change. */
namespace PanoWranglerStoreIds
{
// Nodes.
inline constexpr const char* other = "other";
inline constexpr const char* inputRouting = "input_routing";

/** The input-routing settings, the properties of "other/input_routing": one row each, and the
    only list of them. Every place that handles them is made from this table: the ids below, the
    fields of PanoWranglerStereoChain::InputRouting (what the engine reads each block), the engine's
    cached properties, the definition's bindings and the upgrade of old presets. The columns:
    - the id's name here;
    - the stored name, which host projects and presets hold (so it never changes);
    - the field of InputRouting;
    - its type;
    - the value a new instance starts with, which is also the field's default; at these values
      the routing leaves the input as it is, and the engine skips it;
    - the value the upgrade of a preset saved without input routing writes;
    - the place the upgrade writes it at, from 0: an upgraded preset lists the switch first, then
      each channel's on and phase switches together, then the mode.
    The rows are in the order the definition binds them, which is the order a new instance's state
    lists them in; a new setting goes last, upgraded last. */
#define PANOWRANGLER_INPUT_ROUTING_SETTINGS(X)                                                                            \
    X (channelLeftOn, "channel_l_on", channelLeftOn, bool, true, 1, 1)                                                    \
    X (channelRightOn, "channel_r_on", channelRightOn, bool, true, 1, 3)                                                  \
    X (channelLeftPhase, "channel_l_phase", channelLeftPhase, bool, false, juce::String(), 2)                             \
    X (channelRightPhase, "channel_r_phase", channelRightPhase, bool, false, juce::String(), 4)                           \
    X (channelInputRouting, "channel_input_routing", mode, int, PanoWranglerStoreIds::straightRouting, juce::String(), 5) \
    X (enabled, "enabled", enabled, bool, true, 1, 0)                                                                     \
    /* the table ends here: a new row goes above this line, ending in a backslash like the others */

#define PANOWRANGLER_DECLARE_STORE_ID(id, storedName, field, type, initial, upgraded, upgradePosition) \
    inline constexpr const char* id = storedName;
PANOWRANGLER_INPUT_ROUTING_SETTINGS (PANOWRANGLER_DECLARE_STORE_ID)
#undef PANOWRANGLER_DECLARE_STORE_ID

// Properties of "other".
inline constexpr const char* fxSelection = "fxselection";
inline constexpr const char* modDestinationA = "mod_dest_a";
inline constexpr const char* lfoShape = "lfo_shape";
inline constexpr const char* outputMode = "output_mode";
inline constexpr const char* isUsingPanBeforeWidth = "is_using_pan_before_width";

/** Values of channel_input_routing, stored as these numbers; anything else routes as straight. */
enum RoutingMode
{
    straightRouting = 0,
    monoRouting = 1,    // "MONO"
    swapRouting = 2,    // "SWAP"
    midSideRouting = 3, // "M-S"
    sideMidRouting = 4  // "S-M"
};

/** Values of output_mode, stored as these numbers; anything else leaves the stereo output as it is. */
enum OutputMode
{
    monoOutput = 2,
    sideOutput = 3
};

// Property of "other/other".
inline constexpr const char* shiftLeftRightSwap = "shift_lrswap";

/** "/other/input_routing[<property>]": an input-routing setting relative to the live state. */
inline juce::String inputRoutingPath (const char* property)
{
    return juce::String ("/") + other + "/" + inputRouting + "[" + property + "]";
}
} // namespace PanoWranglerStoreIds
