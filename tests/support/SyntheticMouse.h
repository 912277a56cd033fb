#pragma once

#include "support/MessageLoop.h"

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

/** A double-click on `component` at `position` as the mouse delivers it: two presses and
    releases, the second counting two clicks, then the double-click itself. Message thread. */
inline void doubleClick (juce::Component& component, juce::Point<float> position)
{
    for (int clicks = 1; clicks <= 2; ++clicks)
    {
        const auto event = makeMouseEvent (component, position, position, clicks);
        component.mouseDown (event);
        component.mouseUp (event);
    }

    component.mouseDoubleClick (makeMouseEvent (component, position, position, 2));
}

/** Moves the display's pointer to the bottom-right corner of the screen, clear of every window
    the tests open, and waits until JUCE sees it there; returns that point. Every test on the
    display shares the pointer: left over a window, it shows that window's hover (a lit item, a
    designer's shade) to the next test that opens one there and reads it. Message thread. */
inline juce::Point<int> parkPointer()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const auto corner = display != nullptr ? display->totalArea.getBottomRight() - juce::Point<int> (1, 1) : juce::Point<int>();
    juce::Desktop::setMousePosition (corner);
    pumpUntil ([corner]
               { return juce::Desktop::getMousePosition() == corner; });
    return corner;
}

/** Clicks the button as a user would and returns once the click has been delivered: a click
    travels through the message queue, so a fixed pause is too short on a loaded machine. The
    button's own onClick still runs. Message thread. */
inline void clickAndWait (juce::Button& button)
{
    int clicks = 0;
    const auto previous = button.onClick;
    button.onClick = [&]
    {
        ++clicks;

        if (previous)
            previous();
    };
    button.triggerClick();
    pumpUntil ([&]
               { return clicks > 0; });
    button.onClick = previous;
}
} // namespace qvf::test
