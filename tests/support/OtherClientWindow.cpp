/*
 * Opens an Xlib connection of its own, so the window belongs to a different X client than the
 * test's JUCE windows; the display and window sit in the private Connection. The constructor
 * creates the window, maps it raised and syncs. takeFocus waits until the server shows the window
 * and then sets the input focus to it, and holdsFocus compares the server's focus window with it.
 * When the display cannot be opened, no window is made and both queries answer false.
 */
#include "support/OtherClientWindow.h"

#include <X11/Xlib.h>

namespace qvf::test
{
struct OtherClientWindow::Connection
{
    Display* display = nullptr;
    Window window = 0;
};

OtherClientWindow::OtherClientWindow (juce::Rectangle<int> area)
    : connection (std::make_unique<Connection>())
{
    auto* display = connection->display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    connection->window = XCreateSimpleWindow (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                              (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), 0,
                                              BlackPixel (display, DefaultScreen (display)),
                                              WhitePixel (display, DefaultScreen (display)));
    XMapRaised (display, connection->window);
    // Flushes the create and map requests and waits for the server to process them before the
    // constructor returns.
    XSync (display, False);
}

OtherClientWindow::~OtherClientWindow()
{
    if (connection->display != nullptr)
        XCloseDisplay (connection->display);
}

bool OtherClientWindow::takeFocus()
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    // A window the server does not show yet cannot take the focus (a window manager may still be
    // placing it): waited for, within ten times what a loaded machine needs.
    const auto deadline = juce::Time::getMillisecondCounter() + 20000;
    XWindowAttributes attributes {};

    // The loop also stops when the attributes cannot be read, since XGetWindowAttributes then
    // returns 0; the focus is set after that all the same.
    while (XGetWindowAttributes (display, connection->window, &attributes) != 0 && attributes.map_state != IsViewable)
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        XSync (display, False);
        juce::Thread::sleep (1);
    }

    XSetInputFocus (display, connection->window, RevertToParent, CurrentTime);
    // The sync makes the focus change reach the server before the caller checks holdsFocus.
    XSync (display, False);
    return true;
}

bool OtherClientWindow::holdsFocus() const
{
    auto* display = connection->display;

    if (display == nullptr)
        return false;

    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    return focus == connection->window;
}
} // namespace qvf::test
