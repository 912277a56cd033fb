/*
 * Splits one signed agreement value over two bars, and repaints from a timer only when the target
 * has moved since the last repaint.
 */
#include "panowrangler/ui/displays/PhaseMeter.h"

#include <cmath>

PhaseMeter::PhaseMeter()
{
    addAndMakeVisible (leftBar);
    addAndMakeVisible (rightBar);
    startTimer (pollMilliseconds);
}

PhaseMeter::~PhaseMeter() = default;

void PhaseMeter::show (float y)
{
    // With y = -0.4, v is 0.4 and fills 40% of the left bar; y = 2 fills the whole right bar.
    const auto v = juce::jmin (std::abs (y), 1.0f);
    const auto agrees = ! (y < 0.0f);

    target = std::isnan (v) ? 0.0f : v;
    rightBar.setValue (agrees ? target : 0.0f);
    leftBar.setValue (agrees ? 0.0f : target);
}

void PhaseMeter::resized()
{
    const auto half = juce::jmax (0, getWidth() / 2);
    leftBar.setBounds (0, 0, half, getHeight());
    rightBar.setBounds (half, 0, half, getHeight());
}

void PhaseMeter::timerCallback()
{
    // The bars already hold the new value, so several show calls within one poll cost a single
    // repaint.
    if (shown != target)
    {
        repaint();
        shown = target;
    }
}
