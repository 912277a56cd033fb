#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::test
{
/** Taps F12 in the window (a press and a release), as the X server would deliver them, through a
    connection of its own: the keys reach the window after every notice the server sent it
    before them.

    JUCE reads the server's notices only when new data arrives on its connection; a notice that
    came in with the reply to a question JUCE asked (whether the window holds the focus) waits for
    the next data, however long. A test that waits until the window hears this key knows that
    every such notice, as that of the window's own focus gain, has been handled. Message thread;
    false when the key could not be sent. */
bool sendKeyTap (juce::ComponentPeer& peer);
} // namespace qvf::test
