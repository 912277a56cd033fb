#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::test
{
/** A mouse event on `component` at `position` (its own coordinates), as if the button went down at
    `downPosition`. Hand it straight to the component's mouse handler. Message thread. */
inline juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<float> position,
                                        juce::Point<float> downPosition = {}, int clicks = 1,
                                        juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier)
{
    const auto now = juce::Time::getCurrentTime();

    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, downPosition, now, clicks,
             position != downPosition };
}
} // namespace qvf::test
