#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qvf
{
/** Rotary drawing in juce::Slider's angle convention: angle 0 points up, angles grow clockwise.
    The point at angle `angle` on the circle of `radius` around `centre`. Any thread. */
inline juce::Point<float> pointOnCircle (juce::Point<float> centre, float radius, float angle) noexcept
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace qvf
