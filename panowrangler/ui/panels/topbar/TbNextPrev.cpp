#include "panowrangler/ui/panels/topbar/TbNextPrev.h"

#include "panowrangler/ui/panels/topbar/XmlTopBar.h"

TbNextPrev::TbNextPrev (XmlTopBar* bar, bool isPrevious, ClickAction clickAction)
    : TbItem (bar, "Name", std::move (clickAction)),
      previous (isPrevious)
{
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
    topBar->repaintNameArea(); // this arrow among them
}

void TbNextPrev::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    if (! isEnabled() || ! topBar->isPointerOverNameArea())
        return;

    g.setColour (highlighted ? highlightedColour : normalColour);
    drawIconGlyph (g, previous ? previousGlyph : nextGlyph, getGlyphBox().toFloat());
    startTimer (hideCheckIntervalMs);
}

void TbNextPrev::timerCallback()
{
    if (topBar->isPointerOverNameArea())
        return;

    stopTimer();
    topBar->repaintNameArea(); // the name takes its whole item again
}
