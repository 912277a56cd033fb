/*
 * An arrow button over one end of the name item. It draws only while the shared name area has the
 * pointer. Each paint that draws restarts a 100 ms timer. Once the pointer has left, the timer
 * stops and repaints the whole area, so the arrows and the name's narrowed text area go back
 * together.
 */
#include "panowrangler/ui/panels/topbar/TbNextPrev.h"

TbNextPrev::TbNextPrev (TbNameArea area, bool isPrevious, ClickAction clickAction)
    : TbItem ("Name", std::move (clickAction)),
      nameArea (std::move (area)),
      previous (isPrevious)
{
    jassert (nameArea.isPointerOver != nullptr && nameArea.repaintAll != nullptr);
    setRepaintsOnMouseActivity (true);
}

TbNextPrev::~TbNextPrev() = default;

juce::Rectangle<int> TbNextPrev::getGlyphBox() const
{
    return { getWidth() / 2 - arrowSize / 2, getHeight() / 2 - arrowSize / 2, arrowSize, arrowSize };
}

void TbNextPrev::mouseEnter (const juce::MouseEvent& e)
{
    TbItem::mouseEnter (e);
    // The name and the other arrow read the pointer only when painted, so entering one arrow must
    // redraw them as well.
    nameArea.repaintAll(); // this arrow among them
}

void TbNextPrev::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (! isEnabled() || ! nameArea.isPointerOver())
        return;

    g.setColour (highlighted ? highlightedColour : normalColour);
    drawIconGlyph (g, previous ? previousGlyph : nextGlyph, getGlyphBox().toFloat());
    startTimer (hideCheckIntervalMs);
}

void TbNextPrev::timerCallback()
{
    if (nameArea.isPointerOver())
        return;

    stopTimer();
    nameArea.repaintAll(); // the name takes its whole item again
}
