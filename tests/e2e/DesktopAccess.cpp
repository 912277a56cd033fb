/*
 * Each function opens its own connection to the default X display, does its queries or fake-input
 * requests and closes it before returning, so no connection or state carries from one call to the
 * next. Fake input goes through withFakeInput, which runs the steps only when the server has the
 * XTest extension. Window queries walk the tree with XQueryTree: up through parents, down through
 * children, or along the root's children in stacking order. Windows that other processes show are
 * skipped by matching their _NET_WM_PID against this process's id.
 */
#include "DesktopAccess.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <functional>
#include <string>

namespace qvf::test
{
namespace
{
/** Opens the display, runs the fake-input steps when the server can fake input, and flushes
    them to the server before it closes the display. */
bool withFakeInput (const std::function<bool (Display*)>& steps)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    // Without XTest the steps never run and the call returns false, which is how every fake-input
    // function tells its caller that the server cannot fake input.
    bool done = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != False;

    if (done)
    {
        done = steps (display);
        // XSync waits until the server has handled every faked event, so they are in its input
        // queue before the caller goes on to pump messages or read the screen.
        XSync (display, False);
    }

    XCloseDisplay (display);
    return done;
}

/** The key symbol of a character that has a key of its own; NoSymbol otherwise. */
KeySym keySymbolFor (juce::juce_wchar character)
{
    if (character == ' ')
        return XK_space;

    if (character == '-')
        return XK_minus;

    if (character == '_')
        return XK_underscore;

    // The bound of 128 keeps out non-ASCII letters, whose key symbols are not their code points;
    // 'a' gives XK_a and 'A' gives XK_A, and typeText then decides about Shift from the key's
    // first level.
    if (juce::CharacterFunctions::isLetterOrDigit (character) && character < 128)
        return (KeySym) character; // the Latin-1 key symbols are the characters' own codes

    return NoSymbol;
}

void pressAndRelease (Display* display, KeyCode code, bool withShift)
{
    // The Shift key code is looked up afresh on each call; Shift goes down before the key and
    // comes up after it, so the key is seen as shifted.
    const auto shift = XKeysymToKeycode (display, XK_Shift_L);

    if (withShift)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);

    if (withShift)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);
}
} // namespace

juce::Image readScreenArea (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

    // An empty area yields an invalid image, like a missing display, and the display is closed
    // before returning.
    if (display == nullptr || area.isEmpty())
    {
        if (display != nullptr)
            XCloseDisplay (display);

        return {};
    }

    // Everything the other clients sent has reached the server before it is read.
    XSync (display, False);
    auto* pixels = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                              (unsigned int) area.getWidth(), (unsigned int) area.getHeight(), AllPlanes, ZPixmap);
    juce::Image image;

    if (pixels != nullptr)
    {
        // The image is not cleared, because the loop below sets every one of its pixels.
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto rgb = (juce::uint32) XGetPixel (pixels, x, y);
                // The low 24 bits of the server's pixel value are taken as red, green and blue,
                // and alpha is forced opaque.
                image.setPixelAt (x, y, juce::Colour (0xff000000 | (rgb & 0xffffff)));
            }

        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return image;
}

bool clickScreenAt (juce::Point<int> point, bool rightButton)
{
    return withFakeInput ([point, rightButton] (Display* display)
                          {
        const auto button = (unsigned int) (rightButton ? Button3 : Button1);
        // Screen -1 means the pointer's current screen; the pointer moves first, so the press and
        // release go to whatever window lies under the point.
        XTestFakeMotionEvent (display, -1, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent (display, button, True, CurrentTime);
        XTestFakeButtonEvent (display, button, False, CurrentTime);
        return true; });
}

bool moveScreenPointerTo (juce::Point<int> point)
{
    return withFakeInput ([point] (Display* display)
                          { return XTestFakeMotionEvent (display, -1, point.x, point.y, CurrentTime) != 0; });
}

bool setMouseButtonDown (bool isDown)
{
    return withFakeInput ([isDown] (Display* display)
                          { return XTestFakeButtonEvent (display, Button1, isDown ? True : False, CurrentTime) != 0; });
}

bool typeText (const juce::String& text)
{
    return withFakeInput ([&text] (Display* display)
                          {
        for (const auto character : text)
        {
            const auto symbol = keySymbolFor (character);
            // A code of 0 means the keyboard map has no key for the symbol; typing stops there,
            // but the characters already typed stay typed.
            const auto code = symbol != NoSymbol ? XKeysymToKeycode (display, symbol) : KeyCode { 0 };

            if (code == 0)
                return false;

            // The key's first level gives the small letter and the unshifted symbol.
            pressAndRelease (display, code, XkbKeycodeToKeysym (display, code, 0, 0) != symbol);
        }

        return true; });
}

bool pressKey (unsigned long keySymbol, bool withShift)
{
    return withFakeInput ([keySymbol, withShift] (Display* display)
                          {
        const auto code = XKeysymToKeycode (display, (KeySym) keySymbol);

        if (code == 0)
            return false;

        pressAndRelease (display, code, withShift);
        return true; });
}

unsigned long focusedWindow()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 0;

    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display, &focus, &revert);
    XCloseDisplay (display);
    // Focus following the pointer (PointerRoot) is reported as 0, the same as no focus at all.
    return focus == PointerRoot ? 0 : (unsigned long) focus;
}

bool isWindowInside (unsigned long window, unsigned long ancestor)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    auto current = (Window) window;
    bool inside = false;

    // The walk climbs from the window through its parents and stops at the ancestor or at the
    // root, whose parent is 0.
    while (current != 0 && ! inside)
    {
        inside = current == (Window) ancestor;
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // A window that is gone makes XQueryTree fail, and the answer is then false.
        if (inside || XQueryTree (display, current, &root, &parent, &children, &count) == 0)
            break;

        if (children != nullptr)
            XFree (children);

        current = parent;
    }

    XCloseDisplay (display);
    return inside;
}

bool isWindowAbove (unsigned long window, unsigned long other)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    // The root's child each window lies in.
    const auto rootChildHolding = [display] (Window current) -> Window
    {
        while (current != 0)
        {
            Window root = 0, parent = 0;
            Window* children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, current, &root, &parent, &children, &count) == 0)
                return 0;

            if (children != nullptr)
                XFree (children);

            // A window whose parent is the root is a top-level window, typically the window
            // manager's frame around the client window.
            if (parent == root)
                return current;

            current = parent;
        }

        return 0;
    };

    const auto upper = rootChildHolding ((Window) window), lower = rootChildHolding ((Window) other);
    bool above = false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    // The root's children come bottom first.
    if (upper != 0 && lower != 0 && upper != lower
        && XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        int upperAt = -1, lowerAt = -1;

        for (unsigned int i = 0; i < count; ++i)
        {
            // The whole list is scanned, so each index is that of the last matching entry, or -1
            // when there is none.
            upperAt = children[i] == upper ? (int) i : upperAt;
            lowerAt = children[i] == lower ? (int) i : lowerAt;
        }

        // XQueryTree lists the root's children from bottom to top, so a later index stands higher:
        // upper at 5 and lower at 2 gives true.
        above = upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
    }

    if (children != nullptr)
        XFree (children);

    XCloseDisplay (display);
    return above;
}

namespace
{
/** Whether this process made the window (its _NET_WM_PID): tests running beside this one may
    show windows of the same title. */
bool isOwnWindow (Display* display, Window window)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    bool own = false;

    // One 32-bit CARDINAL item is requested, which is all _NET_WM_PID holds.
    if (XGetWindowProperty (display, window, XInternAtom (display, "_NET_WM_PID", False), 0, 1, False, XA_CARDINAL,
                            &type, &format, &count, &remaining, &data)
            == Success
        && data != nullptr)
    {
        // Xlib hands format-32 data back as an array of long, whatever the platform's long size,
        // hence the read through unsigned long.
        own = format == 32 && count == 1 && *reinterpret_cast<const unsigned long*> (data) == (unsigned long) getpid();
        XFree (data);
    }

    return own;
}

Window findTitledBelow (Display* display, Window window, const std::string& title)
{
    XWindowAttributes attributes {};

    // A window that is not viewable cannot have viewable descendants, so its whole subtree is
    // skipped.
    if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
        return 0;

    // The title may be held as UTF-8 rather than Latin-1, which XFetchName does not read.
    XTextProperty name {};

    if (XGetWMName (display, window, &name) != 0 && name.value != nullptr)
    {
        // The name's bytes are compared as they are with the UTF-8 form of the title, so a match
        // must be exact, byte for byte.
        const bool matches = title == std::string (reinterpret_cast<const char*> (name.value), name.nitems);
        XFree (name.value);

        if (matches && isOwnWindow (display, window))
            return window;
    }

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    Window found = 0;

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        // The search goes depth first and stops at the first match in the children's order, so if
        // two windows carry the same title the earlier one in the tree wins.
        for (unsigned int i = 0; i < count && found == 0; ++i)
            found = findTitledBelow (display, children[i], title);

        XFree (children);
    }

    return found;
}
} // namespace

unsigned long findWindowTitled (const juce::String& title)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 0;

    const auto found = findTitledBelow (display, DefaultRootWindow (display), title.toStdString());
    XCloseDisplay (display);
    return (unsigned long) found;
}

bool showsAnUnframedWindow()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    bool shows = false;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0 && children != nullptr)
    {
        for (unsigned int i = 0; i < count && ! shows; ++i)
        {
            XWindowAttributes attributes {};
            // override_redirect marks a window the window manager leaves alone and never frames;
            // only direct children of the root are checked.
            shows = XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable
                    && attributes.override_redirect != False && isOwnWindow (display, children[i]);
        }

        XFree (children);
    }

    XCloseDisplay (display);
    return shows;
}

bool isWindowManagerRunning()
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    // Screen 0 gives the selection "WM_S0"; a selection with no owner returns 0.
    const auto selectionName = "WM_S" + std::to_string (DefaultScreen (display));
    const auto owner = XGetSelectionOwner (display, XInternAtom (display, selectionName.c_str(), False));
    XCloseDisplay (display);
    return owner != 0;
}

bool requestWindowSize (unsigned long window, int width, int height)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    // True only means the request was sent; the window manager may grant it, change it or refuse
    // it, so callers must read the size back.
    XResizeWindow (display, (Window) window, (unsigned int) width, (unsigned int) height);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

bool askWindowManagerToClose (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // the request comes from a pager, on the user's behalf

    // A _NET_CLOSE_WINDOW message sent to the root with these masks reaches the window manager,
    // which redirects substructure changes on the root.
    XSendEvent (display, DefaultRootWindow (display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

unsigned long windowAt (juce::Point<int> point)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return 0;

    const auto root = DefaultRootWindow (display);
    auto window = root;

    for (;;)
    {
        int x = 0, y = 0;
        Window child = 0;

        // Each step translates the point into the current window and descends into the child that
        // holds it; a child of 0 means no deeper window contains the point, so the point over bare
        // root returns the root itself.
        if (XTranslateCoordinates (display, root, window, point.x, point.y, &x, &y, &child) == 0 || child == 0)
            break;

        window = child;
    }

    XCloseDisplay (display);
    return (unsigned long) window;
}

juce::Rectangle<int> windowGeometry (unsigned long window)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    XWindowAttributes attributes {};
    int x = 0, y = 0;
    Window child = 0;
    juce::Rectangle<int> area;

    // The size comes from the window's attributes, while its origin is its own (0, 0) translated
    // into root coordinates, which gives the position on the screen even for a window nested
    // inside a frame.
    if (XGetWindowAttributes (display, (Window) window, &attributes) != 0
        && XTranslateCoordinates (display, (Window) window, DefaultRootWindow (display), 0, 0, &x, &y, &child) != 0)
        area = { x, y, attributes.width, attributes.height };

    XCloseDisplay (display);
    return area;
}
} // namespace qvf::test
