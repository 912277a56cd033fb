#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::test
{
/** Renders a component (and its children) into an image the way the screen would show it, at the
    given scale. Message thread. Widget tests probe the result with pixelAt(). */
juce::Image renderComponent (juce::Component& component, float scale = 1.0f);

/** The colour of one pixel of a rendered image, opaque or not; a point outside gives transparent
    black so a probe off the edge fails its comparison instead of reading garbage. */
juce::Colour pixelAt (const juce::Image& image, int x, int y);

/** True when every channel of two colours differs by at most the given amount (anti-aliased
    edges and gradients land a step or two off the exact figure). */
bool coloursMatch (juce::Colour actual, juce::Colour expected, int tolerance = 2);

/** True when two images have the same size and every pixel alike, exactly. */
bool sameImage (const juce::Image& a, const juce::Image& b);
} // namespace qvf::test
