/*
 * Paints a filled bar with rounded corners, inset 4 px top and bottom and 7 px from each side,
 * then optionally squares either end.
 */
#include "qvf_plugin/xci/widgets/LabelBackground.h"

namespace qvf::qvf
{
LabelBackground::LabelBackground (juce::Colour fill, bool squareLeftEnd, bool squareRightEnd)
    : colour (fill),
      squareRight (squareRightEnd),
      squareLeft (squareLeftEnd)
{
}

LabelBackground::~LabelBackground() = default;

void LabelBackground::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const int barHeight = h - 2 * verticalInset;

    g.setColour (colour);
    g.fillRoundedRectangle (juce::Rectangle<int> (endWidth, verticalInset, w - 2 * endWidth, barHeight).toFloat(), cornerSize);

    // Fills from x = 14 to the full width, so the right end becomes square and flush with the
    // edge. With w = 100 the rounded bar spans 7..93 and this covers 14..100.
    if (squareRight)
        g.fillRect (squareEnd, verticalInset, w - squareEnd, barHeight);

    // Covers the first 14 px, squaring the left end out to x = 0 over the rounded corners.
    if (squareLeft)
        g.fillRect (0, verticalInset, squareEnd, barHeight);
}
} // namespace qvf::qvf
