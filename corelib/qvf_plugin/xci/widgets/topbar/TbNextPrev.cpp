/*
 * Fills the item background, then fills a triangle from makeArrow, sized on the whole item, in the
 * item's drawing colour.
 */
#include "qvf_plugin/xci/widgets/topbar/TbNextPrev.h"

namespace qvf::qvf
{
namespace
{
constexpr float arrowMargin = 4.0f;
} // namespace

TbNextPrev::TbNextPrev (TbColours barColours, bool isPrevious, int slotIndex, ClickAction clickAction)
    : TbItem (barColours, slotIndex, "Name", std::move (clickAction)),
      previous (isPrevious)
{
}

TbNextPrev::~TbNextPrev() = default;

juce::Path TbNextPrev::makeArrow (int width, int height, bool pointsLeft)
{
    const auto side = (float) juce::jmax (0, height - 8);
    // The square's side is the height less 8 and it is centred across the width less 8; for a 24
    // by 24 item the side is 16, left 4, right 20, top 4, bottom 20, middle 12.
    const auto left = arrowMargin + ((float) juce::jmax (0, width - 8) - side) / 2.0f;
    const auto right = left + side;
    const auto top = arrowMargin;
    const auto bottom = arrowMargin + side;
    const auto middle = arrowMargin + side / 2.0f;

    juce::Path arrow;

    if (pointsLeft)
        arrow.addTriangle (left, middle, right, top, right, bottom);
    else
        arrow.addTriangle (right, middle, left, top, left, bottom);

    return arrow;
}

void TbNextPrev::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    paintBackground (g);
    g.setColour (getDrawingColour (highlighted));
    g.fillPath (makeArrow (getWidth(), getHeight(), previous));
}
} // namespace qvf::qvf
