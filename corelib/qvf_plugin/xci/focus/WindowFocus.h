#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The keyboard focus of a component's window as the system hands it over.

    When its window gets the system's focus back, JUCE gives the window's focus to the component
    that held it when the window last lost it. A component that took the focus in between loses it
    again then: under a window manager that focuses the frame on a click, every click in a window
    embedded in a host's reaches the plug-in between the loss and the gain, as does a grab made
    while a pop-up menu's window held the focus. These calls keep the focus on the component that
    holds it now: when the window, on its next gain, hands its focus to the component it noted at
    its last loss, the focus goes back at once (on JUCE's notice of the change) to the component
    settled on.

    Nothing here feigns a loss or a gain of the window's focus: the component settled on hears
    nothing of it, and a text field holding the focus neither commits nor closes. Only JUCE's own
    focus calls are made, on the component given. Message thread only.
*/
class WindowFocus
{
public:
    /** Gives the component the keyboard focus and settles the window's focus on it (settleOn),
        as a click on it would. Does nothing while it does not show. */
    static void give (juce::Component& component);

    /** When the component (or one of its children) holds the keyboard focus while its window would
        hand the focus to another component on its next gain, makes the component the one that
        keeps it then. The first change of the focus to anywhere else ends the settlement. Does
        nothing otherwise. */
    static void settleOn (juce::Component& component);

private:
    WindowFocus() = delete;
};
} // namespace qvf
