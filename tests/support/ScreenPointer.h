#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf::test
{
/** Moves the X server's pointer to a point of the screen through a connection of its own, as a
    person moves the mouse: JUCE reads the pointer's place from the server (a pop-up menu follows
    it on a timer, whatever mouse events a test hands a window). Message thread; false when no
    display can be opened. */
bool moveServerPointerTo (juce::Point<int> screenPosition);
} // namespace qvf::test
