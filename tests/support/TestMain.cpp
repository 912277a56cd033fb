// Test main: JUCE's message manager lives on the test thread for the whole run, so tests can
// construct components, run timers and pump the message loop (see MessageLoop.h).
#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include "X11ErrorHandler.h"

namespace
{
// A bare X server (Xvfb without a window manager) lacks the atoms a window manager defines. JUCE
// looks them up without creating them and then sets a desktop window's WM_PROTOCOLS property with
// atom 0, which Xlib's default error handler answers by ending the process. Creating the atoms
// before JUCE opens its display lets tests put real windows on the desktop. The connection stays
// open for the run: a server whose last client leaves resets and forgets its atoms.
Display* createWindowManagerAtoms()
{
    auto* display = XOpenDisplay (nullptr);

    if (display != nullptr)
        for (const auto* name : { "WM_PROTOCOLS", "WM_DELETE_WINDOW", "WM_TAKE_FOCUS", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
            XInternAtom (display, name, False);

    return display;
}
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    auto* atomsDisplay = createWindowManagerAtoms();
    qvf::test::installTolerantX11ErrorHandler();

    juce::ScopedJuceInitialiser_GUI juce;
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();

    const int result = RUN_ALL_TESTS();

    juce::DeletedAtShutdown::deleteAll();

    if (atomsDisplay != nullptr)
        XCloseDisplay (atomsDisplay);

    return result;
}
