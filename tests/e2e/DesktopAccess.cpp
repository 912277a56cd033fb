#include "DesktopAccess.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qvf::test
{
juce::Image readScreenArea (juce::Rectangle<int> area)
{
    auto* display = XOpenDisplay (nullptr);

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
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto rgb = (juce::uint32) XGetPixel (pixels, x, y);
                image.setPixelAt (x, y, juce::Colour (0xff000000 | (rgb & 0xffffff)));
            }

        XDestroyImage (pixels);
    }

    XCloseDisplay (display);
    return image;
}

bool clickScreenAt (juce::Point<int> point)
{
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    const bool canFake = XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor) != False;

    if (canFake)
    {
        XTestFakeMotionEvent (display, -1, point.x, point.y, CurrentTime);
        XTestFakeButtonEvent (display, Button1, True, CurrentTime);
        XTestFakeButtonEvent (display, Button1, False, CurrentTime);
        XSync (display, False);
    }

    XCloseDisplay (display);
    return canFake;
}
} // namespace qvf::test
