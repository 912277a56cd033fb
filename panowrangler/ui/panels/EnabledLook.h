#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How a panel shows its "enabled" value: off draws every child at half opacity; the controls
    stay usable. Message thread only. */
namespace EnabledLook
{
constexpr float disabledAlpha = 0.5f;

/** Draws every child of panel at full opacity when enabled, at disabledAlpha otherwise. */
inline void apply (juce::Component& panel, bool enabled)
{
    for (auto* child : panel.getChildren())
        child->setAlpha (enabled ? 1.0f : disabledAlpha);
}
} // namespace EnabledLook
