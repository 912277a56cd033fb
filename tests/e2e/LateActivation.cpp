#include "LateActivation.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace qvf::test
{
struct LateActivation::Watch
{
    Watch (Window windowToActivate, Window windowTakingTheFocus)
        : asked (windowToActivate),
          taking (windowTakingTheFocus)
    {
        display = XOpenDisplay (nullptr);

        if (display == nullptr || pipe (stopPipe) != 0)
            return;

        activeWindow = XInternAtom (display, "_NET_ACTIVE_WINDOW", False);
        // The request to activate a window goes to the root, for the manager (and every client
        // watching the root's children); the window's leaving and the focus are told to their
        // own windows' watchers.
        XSelectInput (display, DefaultRootWindow (display), SubstructureNotifyMask);
        XSelectInput (display, asked, StructureNotifyMask);
        XSelectInput (display, taking, FocusChangeMask);
        XSync (display, False);
        thread = std::thread ([this]
                              { run(); });
    }

    ~Watch()
    {
        if (thread.joinable())
        {
            const char stop = 0;
            [[maybe_unused]] const auto written = write (stopPipe[1], &stop, 1);
            thread.join();
        }

        for (const auto end : stopPipe)
            if (end >= 0)
                close (end);

        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** Takes the events the server sent so far; true when the focus reached the other window
        since the last look. */
    bool takeEvents()
    {
        bool focusArrived = false;

        while (XPending (display) > 0)
        {
            XEvent event {};
            XNextEvent (display, &event);

            if (event.type == ClientMessage && event.xclient.message_type == activeWindow && event.xclient.window == asked)
                ++requests;
            else if (event.type == UnmapNotify && event.xunmap.window == asked)
                leftTheScreen = true;
            else if (event.type == DestroyNotify && event.xdestroywindow.window == asked)
                destroyed = true;
            else if (event.type == FocusIn && event.xfocus.window == taking && event.xfocus.detail != NotifyPointer
                     && (event.xfocus.mode == NotifyNormal || event.xfocus.mode == NotifyWhileGrabbed))
                focusArrived = true;
        }

        return focusArrived;
    }

    /** Looks, with the server held, at the window as the focus reached the other window, and
        answers a request not answered yet; the answer, or none while the window still shows. */
    Answer look()
    {
        // Held, the server handles nothing of any other client: what it did before the focus
        // request and the requests that came with it, it did; nothing after.
        XGrabServer (display);
        XSync (display, False);
        takeEvents();

        auto looked = Answer::none;

        if (requests == 0)
            looked = Answer::noRequest;
        else if (destroyed)
            looked = Answer::couldNotLookInTime;
        else if (leftTheScreen)
            looked = Answer::foundTheWindowOffTheScreen;
        else if (answered < requests)
        {
            XSetInputFocus (display, asked, RevertToPointerRoot, CurrentTime);
            ++answered;
        }

        XUngrabServer (display);
        XSync (display, False);
        return looked;
    }

    void run()
    {
        pollfd waits[] = { { ConnectionNumber (display), POLLIN, 0 }, { stopPipe[0], POLLIN, 0 } };

        for (;;)
        {
            if (takeEvents())
            {
                if (const auto looked = look(); looked != Answer::none)
                {
                    answer = looked;
                    return;
                }
            }
            else if (answered > 0 && (leftTheScreen || destroyed))
            {
                // The window went after the last request for the focus, with the focus given
                // to it after that request.
                answer = Answer::gaveTheFocus;
                return;
            }

            if (poll (waits, 2, -1) < 0 || (waits[1].revents & POLLIN) != 0)
                return;
        }
    }

    const Window asked, taking;
    Display* display = nullptr;
    Atom activeWindow = None;
    int stopPipe[2] = { -1, -1 };
    int requests = 0, answered = 0;
    bool leftTheScreen = false, destroyed = false;
    std::atomic<Answer> answer { Answer::none };
    std::thread thread;
};

LateActivation::LateActivation (unsigned long windowToActivate, unsigned long windowTakingTheFocus)
    : watch (std::make_unique<Watch> ((Window) windowToActivate, (Window) windowTakingTheFocus))
{
}

LateActivation::~LateActivation() = default;

LateActivation::Answer LateActivation::answer() const
{
    return watch->answer.load();
}
} // namespace qvf::test
