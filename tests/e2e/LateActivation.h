#pragma once

#include <memory>

namespace qvf::test
{
/** A window manager's answers, given late, to a client's requests to activate a window: the focus
    given to that window after another window has asked for it, as a busy manager gives it.

    A press in a window asks the manager to activate it; when the press closes the window and
    gives the keys to another (the designer's "Properties" window closed by its button, which
    hands them back to the plug-in's window), a manager that answers only after the other
    window's request takes the focus back to the window going, which lets it fall to the screen's
    root as it goes. How late a real manager is depends on the machine; these answers come at the
    worst moment every time. Through a connection of its own the watch counts the requests to
    activate the window, then waits for the focus reaching the other window; each time it does,
    the watch holds the server for itself at once, looks whether the window still shows and, if
    so, gives it the focus as the manager would, one request answered each time, and lets the
    server go. A client that asks for the focus again after an answer meets the next one, until
    the requests are all answered; what the window's client does after the last one meets that
    focus.

    It looks in time when the server has handled nothing of the window's client since the focus
    request but what came with it: a client that took the window off the screen with its request
    is found so, with the window still there. When the window has already gone as a whole (the
    machine ran the client on before the watch could look), it cannot tell, and says so.

    Made before the press, on the message thread; the watch runs on a thread of its own. */
class LateActivation
{
public:
    enum class Answer
    {
        /** Not yet: the focus has not reached the other window, or the window still shows. */
        none,
        /** The focus reached the other window with no request to activate the window seen. */
        noRequest,
        /** The window showed each time the focus reached the other window until it went, and
            got the focus back each time, as long as requests were left to answer. */
        gaveTheFocus,
        /** The window had left the screen with the other window's request for the focus. */
        foundTheWindowOffTheScreen,
        /** The window was gone from the server before the watch could look. */
        couldNotLookInTime
    };

    /** Starts watching, once the server has taken the watch's choice of events. */
    LateActivation (unsigned long windowToActivate, unsigned long windowTakingTheFocus);
    ~LateActivation();

    /** The answer, once the window has gone or been found off the screen; none until then, or
        when no display can be opened. */
    Answer answer() const;

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};
} // namespace qvf::test
