#pragma once

#include <memory>

namespace qvf::test
{
/** Watches, through a connection of its own to the X server, whether the keyboard focus falls to
    the screen's root window: what the server does when the window that holds the focus leaves
    the screen (a pop-up menu's window, a drag's image) and no client gave the focus elsewhere
    first. What the window manager or a host does next (focus a window of its own, or hand the
    focus on) hides the fall from a look at the focus afterwards; the server's notice of it stays.
    Message thread. */
class RootFocusWatch
{
public:
    /** Starts watching; sawNoFall is false when no display can be opened. */
    RootFocusWatch();
    ~RootFocusWatch();

    /** Whether the focus has not fallen to the root since the watch started, once the server has
        handled every request made before this call. */
    bool sawNoFall();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    bool fell = false;
};
} // namespace qvf::test
