/*
 * Sends an F12 press and release to a JUCE window over a separate X connection, so they arrive
 * after every notice the server already queued for it.
 */
#include "support/WindowNotices.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <memory>

namespace qvf::test
{
bool sendKeyTap (juce::ComponentPeer& peer)
{
    // The connection is separate from JUCE's own, and the deleter closes it on every return.
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);

    if (display == nullptr)
        return false;

    const auto window = (Window) peer.getNativeHandle();
    XEvent event {};
    event.xkey.window = window;
    event.xkey.root = DefaultRootWindow (display.get());
    event.xkey.keycode = XKeysymToKeycode (display.get(), XK_F12);
    event.xkey.same_screen = True;

    for (const int type : { KeyPress, KeyRelease })
    {
        event.xkey.type = type;

        // If the press fails, the release is never sent.
        if (XSendEvent (display.get(), window, False, NoEventMask, &event) == 0)
            return false;
    }

    // Pushes both events to the server before the connection closes.
    XSync (display.get(), False);
    return true;
}
} // namespace qvf::test
