#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The keyboard focus of a component's window as the system hands it over.

    When its window gets the system's focus back, JUCE gives the window's focus to the component
    that held it when the window last lost it. A component that took the focus in between loses it
    again then: under a window manager that focuses the frame on a click, every click in a window
    embedded in a host's reaches the plug-in between the loss and the gain, as does a grab made
    while a pop-up menu's window held the focus. These calls make the window note the component
    that holds the focus now, so that its next gain gives the focus straight to it, before any key
    that comes with the gain is handled (JUCE tells its focus listeners of a change only later).

    The window notes a component only through its own loss and gain (ComponentPeer's focus
    calls), and only when it would otherwise hand the focus elsewhere; only the component holding
    the focus hears them, and an edit in it stays open. Message thread only.
*/
class WindowFocus
{
public:
    /** Gives the component the keyboard focus and settles the window's focus on it (settleOn),
        as a click on it would. Does nothing while it does not show. */
    static void give (juce::Component& component);

    /** When the component (or one of its children) holds the keyboard focus while its window would
        hand the focus to another component on its next gain, makes the window note the one that
        holds it, which then keeps it. Does nothing otherwise. */
    static void settleOn (juce::Component& component);

    /** Gives the component the keyboard focus (give) after its window has asked the system for
        the focus, also while JUCE counts the component as holding it already: JUCE asks the
        system only when the focus moves between its components, so a window whose focus was
        taken by another window that JUCE has not yet told it of would never ask. Does nothing
        while the component does not show. */
    static void takeBack (juce::Component& component);

private:
    WindowFocus() = delete;
};
} // namespace qvf
