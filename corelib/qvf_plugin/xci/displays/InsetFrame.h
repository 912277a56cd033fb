#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf
{
/** Draws a sunken bevel frame, 4 units deep, over an area of the given rectangle's size at the
    origin (its position is not used): the top and left bevel dark (0xff202020), the bottom and
    right bevel lighter (0xff404040), outlined 1 unit wide in 0xff353535. Message thread. */
void drawInsetFrame (juce::Graphics& g, juce::Rectangle<int> area);
} // namespace qvf
