/*
 * Draws LFO shapes as polylines: sampleAt maps a phase onto the wavetable's 32-bit phase, and
 * drawShape walks one cycle with it, starting and closing on point 0 so the cycle's ends meet.
 */
#include "panowrangler/ui/panels/lfo/LfoShapeDrawing.h"

namespace LfoShapeDrawing
{
float sampleAt (const LfoShapeList::Wavetable& shape, double phase)
{
    return shape.interpolate ((juce::uint32) (phase * 4294967295.0));
}

void drawShape (juce::Graphics& g, const LfoShapeList::Wavetable& shape, int width, float half, float top)
{
    const auto w = juce::jmax (0, width - 4);
    const auto yOf = [half, top] (float v)
    { return top + half - v * half; };
    const auto startY = yOf (shape.getSamples()[0]);

    auto lastX = 2.0f, lastY = startY;

    if (w >= 3)
    {
        const auto step = 1.0 / (double) w;
        auto phase = 0.0;

        // For width 20: w = 16 and step = 1/16, so points fall at x = 3 to 16, and the closing
        // line runs to x = 18.
        for (int n = 1; n <= w - 2; ++n)
        {
            phase += step;
            const auto x = (float) (n + 2);
            const auto y = yOf (sampleAt (shape, phase));
            g.drawLine (lastX, lastY, x, y, 1.0f);
            lastX = x;
            lastY = y;
        }
    }

    g.drawLine (lastX, lastY, (float) (w + 2), startY, 1.0f);
}
} // namespace LfoShapeDrawing
