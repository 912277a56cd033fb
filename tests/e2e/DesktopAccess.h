#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf::test
{
/** What the X server shows in an area of the screen, read back from the root window, as an RGB
    image; invalid when no display can be opened. Windows of other X clients (a plug-in's own
    window embedded in the host's) are included: this is the picture the user sees. */
juce::Image readScreenArea (juce::Rectangle<int> area);

// Input faked through the server's input extension goes, as the user's mouse and keyboard would,
// to whichever window is under the pointer or has the focus. Each call is false when the server
// cannot fake input.

/** A click at a point of the screen, with the left button or (for a context menu) the right. */
bool clickScreenAt (juce::Point<int> point, bool rightButton = false);

/** Moves the pointer to a point of the screen without pressing anything. */
bool moveScreenPointerTo (juce::Point<int> point);

/** Presses (or releases) the left mouse button where the pointer is. A pop-up menu, which polls
    the button, needs it held for a while: press, let the messages run, release. */
bool setMouseButtonDown (bool isDown);

/** Types the text key by key, with Shift for the characters that need it. Only characters with
    a key of their own on the server's keyboard map can be typed; false when one has none. */
bool typeText (const juce::String& text);

/** Presses and releases the key with the X key symbol (XK_Return, say, from X11/keysym.h); with
    Shift held around it when asked, as a person holds Shift down before the key. */
bool pressKey (unsigned long keySymbol, bool withShift = false);

/** The window that holds the keyboard (the X input focus); 0 when none does or no display can
    be opened. */
unsigned long focusedWindow();

/** Whether the window is the given one or lies inside it. */
bool isWindowInside (unsigned long window, unsigned long ancestor);

/** Whether the window stands above the other in the screen's stacking order: the root's child
    holding the one (its window manager's frame, say) lies above the root's child holding the
    other. False when either is gone, or both lie in the same child. */
bool isWindowAbove (unsigned long window, unsigned long other);

/** A viewable window of this process anywhere on the screen titled exactly so (its WM_NAME),
    found from the root down; 0 when there is none. */
unsigned long findWindowTitled (const juce::String& title);

/** Whether a viewable window of this process that no window manager frames (a pop-up menu's, a
    drag's image, or the copy of it that fades away after the drop) lies on the screen. */
bool showsAnUnframedWindow();

/** True while a window manager manages the default screen (it owns the screen's "WM_Sn"
    selection, as every manager that follows the X conventions does). */
bool isWindowManagerRunning();

/** Asks the X server to resize a top-level window, as another client (a pager, a tiling script)
    may: under a window manager the request goes to the manager, which grants, changes or refuses
    it. False when no display can be opened. */
bool requestWindowSize (unsigned long window, int width, int height);

/** Asks the window manager to close a top-level window, as a pager or a task bar's "Close" does
    (_NET_CLOSE_WINDOW); the manager then asks the window's client to close it. False when no
    display can be opened. */
bool askWindowManagerToClose (unsigned long window);

/** The innermost viewable window at a point of the screen, the one a click there goes to; 0 when
    no display can be opened. */
unsigned long windowAt (juce::Point<int> point);

/** A window's area on the screen as the X server holds it; empty when there is no such window. */
juce::Rectangle<int> windowGeometry (unsigned long window);
} // namespace qvf::test
