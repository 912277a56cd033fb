#pragma once

/** Numbers of the router messages the engine posts and the panels receive. */
namespace PanoWranglerMessageIds
{
/** The LFO value: a double, the LFO's current output, posted after every block. */
inline constexpr int lfoValueMessageId = 1249;
} // namespace PanoWranglerMessageIds
