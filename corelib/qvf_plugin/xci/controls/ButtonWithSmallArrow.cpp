/*
 * Draws a button as an optional framed background plus a filled triangle. arrowFor builds the
 * triangle from the direction number, and paintButton fits it into the bounds shrunk by a fixed
 * inset on every side.
 */
#include "qvf_plugin/xci/controls/ButtonWithSmallArrow.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <optional>

namespace qvf
{
namespace
{
constexpr float arrowInset = 3.0f;

/** The arrow's triangle inside `area`, point first; nothing for an unknown direction. */
std::optional<juce::Path> arrowFor (int direction, juce::Rectangle<float> area)
{
    const auto l = area.getX(), t = area.getY(), r = area.getRight(), b = area.getBottom();
    const auto cx = area.getCentreX(), cy = area.getCentreY();

    juce::Path arrow;

    switch (direction)
    {
        // Each case gives the point first, then the two ends of the opposite side; up, for
        // example, puts the point at the top centre and the base along the bottom edge.
        case ButtonWithSmallArrow::up: arrow.addTriangle (cx, t, l, b, r, b); break;
        case ButtonWithSmallArrow::down: arrow.addTriangle (cx, b, l, t, r, t); break;
        case ButtonWithSmallArrow::left: arrow.addTriangle (l, cy, r, t, r, b); break;
        case ButtonWithSmallArrow::right: arrow.addTriangle (r, cy, l, t, l, b); break;
        default: return std::nullopt;
    }

    return arrow;
}
} // namespace

ButtonWithSmallArrow::ButtonWithSmallArrow (const juce::String& name, int arrowDirection)
    : juce::Button (name),
      direction (arrowDirection)
{
}

void ButtonWithSmallArrow::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto bounds = getLocalBounds();

    if (frame)
    {
        g.setColour (schemeBackground);
        g.fillRect (bounds);
    }

    // Set before the frame is drawn, so the frame and the arrow both brighten under the mouse.
    g.setColour (highlighted ? schemeTextBright : schemeText);

    if (frame)
        g.drawRect (bounds, 1);

    // The clamp keeps the area from going negative: a button 5 pixels wide gives 5 - 6 = -1, so
    // the arrow area is 0 wide and the triangle has no size.
    const juce::Rectangle<float> arrowArea (arrowInset, arrowInset,
                                            juce::jmax (0.0f, (float) getWidth() - 2.0f * arrowInset),
                                            juce::jmax (0.0f, (float) getHeight() - 2.0f * arrowInset));

    if (const auto arrow = arrowFor (direction, arrowArea))
        g.fillPath (*arrow);
}
} // namespace qvf
