#pragma once

#include "qvf_dsp/LfoShapeList.h"

#include <juce_graphics/juce_graphics.h>

/** How the LFO panel draws a shape: one interpolated sample per horizontal unit, as a polyline of
    1-unit lines. Shared by the shape button and the shape menu's items. Message thread. */
namespace LfoShapeDrawing
{
/** The shape's value at a phase in [0, 1), read as the engine reads it: the phase scaled to the
    full 32-bit range, the top bits picking a point and the rest interpolating to the next. */
float sampleAt (const LfoShapeList::Wavetable& shape, double phase);

/** Draws one cycle of the shape across a component width units wide, 2 units in from either
    side: from (2, y(point 0)) through (n + 2, y(sample at n / w)) for n = 1 .. w - 2, where
    w = width - 4, closing at (w + 2, y(point 0)). y(v) = top + half - v * half, so 1 lands on
    top and -1 on top + 2 * half. Under 7 units wide only the closing, flat line is drawn. */
void drawShape (juce::Graphics& g, const LfoShapeList::Wavetable& shape, int width, float half, float top);
} // namespace LfoShapeDrawing
