#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The keyboard focus of a component's window as the system hands it over.

    When its window gets the system's focus back, JUCE gives the window's focus to the component
    that held it when the window last lost it. A component that took the focus in between loses it
    again then: under a window manager that focuses the frame on a click, every click in a window
    embedded in a host's reaches the plug-in between the loss and the gain, as does a grab made
    while a pop-up menu's window held the focus. These calls make the component that now holds the
    focus the one the window gives it back to.

    Message thread only.
*/
class WindowFocus
{
public:
    /** Gives the component the keyboard focus and settles the window's focus on it (settleOn),
        as a click on it would. Does nothing while it does not show. */
    static void give (juce::Component& component);

    /** When the component (or one of its children) holds the keyboard focus, makes it the one its
        window gives the focus to when the window next gets the system's focus; the component sees
        the focus leave and come back. Does nothing otherwise. */
    static void settleOn (juce::Component& component);

private:
    WindowFocus() = delete;
};
} // namespace qvf
