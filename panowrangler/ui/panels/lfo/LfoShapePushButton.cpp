/*
 * Holds one wavetable and paints it through LfoShapeDrawing in the accent colour; setWavetable
 * swaps the shape and repaints.
 */
#include "panowrangler/ui/panels/lfo/LfoShapePushButton.h"

#include "panowrangler/ui/panels/lfo/LfoShapeDrawing.h"

LfoShapePushButton::LfoShapePushButton (const juce::String& name, LfoShapeList::Wavetable shapeToShow)
    : juce::Button (name),
      wavetable (std::move (shapeToShow))
{
}

LfoShapePushButton::~LfoShapePushButton() = default;

void LfoShapePushButton::setWavetable (const LfoShapeList::Wavetable& shapeToShow)
{
    wavetable = shapeToShow;
    repaint();
}

void LfoShapePushButton::paintButton (juce::Graphics& g, bool, bool)
{
    g.setColour (juce::Colour (lineColour));
    // A button 12 units tall gives half = (12 - 4) * 0.5 = 4, so values of 1 to -1 span y = 2 to
    // 10.
    const auto half = (float) juce::jmax (0, getHeight() - 2 * inset) * 0.5f;
    LfoShapeDrawing::drawShape (g, wavetable, getWidth(), half, (float) inset);
}
