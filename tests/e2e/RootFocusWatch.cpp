#include "RootFocusWatch.h"

#include <X11/Xlib.h>

namespace qvf::test
{
struct RootFocusWatch::Connection
{
    Display* display = nullptr;
};

RootFocusWatch::RootFocusWatch()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);

    if (connection->display == nullptr)
        return;

    XSelectInput (connection->display, DefaultRootWindow (connection->display), FocusChangeMask);
    XSync (connection->display, False);
}

RootFocusWatch::~RootFocusWatch()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool RootFocusWatch::sawNoFall()
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    XSync (display, False);

    while (XPending (display) > 0)
    {
        XEvent event {};
        XNextEvent (display, &event);

        // The focus that moves from a window to its parent, the root, reaches the root as a gain
        // from one of its inferiors; a focus set on the root (or the pointer's root) by a client
        // counts as a fall too.
        if (event.type == FocusIn && event.xfocus.window == DefaultRootWindow (display) && event.xfocus.mode == NotifyNormal
            && (event.xfocus.detail == NotifyInferior || event.xfocus.detail == NotifyPointerRoot || event.xfocus.detail == NotifyDetailNone))
            fell = true;
    }

    return ! fell;
}
} // namespace qvf::test
