#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf::qvf
{
/** The colours the framework's top bar draws its items in, which the bar hands each item when it
    makes it: the text colour at rest and the highlight colour under the mouse.

    Message thread only. */
struct TbColours
{
    juce::Colour text;
    juce::Colour highlight;
};
} // namespace qvf::qvf
