#pragma once

#include <juce_events/juce_events.h>

namespace qvf
{
/** Hands JUCE the display's events that Xlib has already read from the X server's connection.

    JUCE takes the plug-in's display events when the connection's descriptor turns readable, in
    the host's run loop or in its own. A call that waits for the server's answer (the pointer's
    place, a window's property) also reads the events that came before the answer into Xlib's
    queue, and the descriptor then stays quiet until the next event arrives. The parts of a window
    that a drag's image uncovered as it slid back and went were drawn again only at the next key
    or move of the pointer: on a desktop without a compositor the image's copies stayed there.

    While one exists, a timer looks at Xlib's queue once a frame, without reading from the
    connection, and when it holds events runs JUCE's own handler of the display's descriptor, as
    the descriptor turning readable would. Every editor holds it through a SharedResourcePointer:
    a process has one while any of its editors is open. Message thread only.
*/
class HeldDisplayEvents : private juce::Timer
{
public:
    static constexpr int looksPerSecond = 60;

    HeldDisplayEvents();
    ~HeldDisplayEvents() override;

private:
    void timerCallback() override;

    JUCE_DECLARE_NON_COPYABLE (HeldDisplayEvents)
};
} // namespace qvf
