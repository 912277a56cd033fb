/*
 * Paints the close button as a cross of two strokes corner to corner, light grey while the mouse
 * is over it and black otherwise.
 */
#include "qvf_plugin/xci/widgets/CloseButton.h"

namespace qvf
{
namespace
{
constexpr float inset = 2.0f;
constexpr float lineThickness = 1.5f;
} // namespace

CloseButton::CloseButton()
    : juce::Button (componentName)
{
}

void CloseButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colour (isMouseOver() ? hoverColour : idleColour));
    // Both strokes run between opposite corners inset by 2 px, so the cross scales with the
    // button.
    g.drawLine (inset, inset, w - inset, h - inset, lineThickness);
    g.drawLine (w - inset, inset, inset, h - inset, lineThickness);
}
} // namespace qvf
