#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf::test
{
/** What the X server shows in an area of the screen, read back from the root window, as an RGB
    image; invalid when no display can be opened. Windows of other X clients (a plug-in's own
    window embedded in the host's) are included: this is the picture the user sees. */
juce::Image readScreenArea (juce::Rectangle<int> area);

/** A left click at a point of the screen, through the server's input extension, as the user's
    mouse would give it to whichever window is there. False when the server cannot fake input. */
bool clickScreenAt (juce::Point<int> point);
} // namespace qvf::test
