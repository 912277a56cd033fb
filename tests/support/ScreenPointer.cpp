/*
 * Opens a connection of its own to the X server, moves the pointer on the default root window,
 * then closes it.
 */
#include "support/ScreenPointer.h"

#include <X11/Xlib.h>

#include <memory>

namespace qvf::test
{
bool moveServerPointerTo (juce::Point<int> screenPosition)
{
    const std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);

    if (display == nullptr)
        return false;

    XWarpPointer (display.get(), 0, DefaultRootWindow (display.get()), 0, 0, 0, 0, screenPosition.x, screenPosition.y);
    // XSync waits until the server has handled the warp, so the pointer has moved before this
    // returns.
    XSync (display.get(), False);
    return true;
}
} // namespace qvf::test
