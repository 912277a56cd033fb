#pragma once

#include <juce_core/juce_core.h>

/** The colours the product's panels share, as ARGB values; the classes that draw with them name
    them through their own constants. */
namespace PanoWranglerColours
{
/** The light grey of captions, rules and diagram lines. */
constexpr juce::uint32 caption = 0xffd0d0d0;

/** The warm orange of the LFO, the right channel and the upper meter segment. */
constexpr juce::uint32 accent = 0xfff0b664;
} // namespace PanoWranglerColours
