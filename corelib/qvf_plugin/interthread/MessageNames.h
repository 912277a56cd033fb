#pragma once

/** Names of the router messages that more than one part of the framework sends or handles. A
    product's saved state never holds them, but every sender and handler must spell them the same
    way, so each is written once, here. */
namespace qvf::MessageNames
{
/** Value: a juce::String for the user; everything before the first "**" is its title. */
inline constexpr const char* notifyError = "notify/error";
/** Value ignored: switches every in-place layout designer between editing and not editing. */
inline constexpr const char* toggleEditGui = "system/toggle_edit_gui";
/** Value ignored: shows the about window (the main menu sends it). */
inline constexpr const char* showAbout = "notify/show_about";
/** Value ignored: starts the editor's guided tour from its first step. */
inline constexpr const char* playTour = "notify/play_tour";
/** Value ignored: the guided tour has started (a splash screen on show hides itself). */
inline constexpr const char* tourStarted = "notify/tour_started";
/** Value ignored: every view of a preset library reads the library again. */
inline constexpr const char* refreshPresets = "notify/refresh_presets";
/** Value: the instance tag of the preset target whose library manager to show. */
inline constexpr const char* openPresetManager = "notify/open_preset_manager_with_instance_tag";
/** Value: a juce::String, one prefix letter and a modulation source name. Sources and ring
    labels send it ("s" offered, "c" cleared, "h" hovered, "d" left); XML sliders with rings and
    every modulation source answer it. */
inline constexpr const char* modulationChannel = "notify/modchan";
} // namespace qvf::MessageNames
