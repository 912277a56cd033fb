/*
 * Draws one LFO shape as an item of a pop-up menu. The background follows the item's highlight
 * state, and the shape is drawn in the bright text colour across the item's full width. A
 * separator runs along the bottom edge, and getIdealSize reports the item's fixed size.
 */
#include "panowrangler/ui/panels/lfo/WavetableMenuComponent.h"

#include "panowrangler/ui/panels/lfo/LfoShapeDrawing.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

WavetableMenuComponent::WavetableMenuComponent (LfoShapeList::Wavetable shapeToShow)
    : wavetable (std::move (shapeToShow))
{
    setName (wavetable.getName());
    setComponentID ("WavetableMenuComponent");
}

WavetableMenuComponent::~WavetableMenuComponent() = default;

void WavetableMenuComponent::paint (juce::Graphics& g)
{
    g.fillAll (isItemHighlighted() ? findColour (juce::PopupMenu::highlightedBackgroundColourId)
                                   : juce::Colour (backgroundColour));

    g.setColour (qvf::schemeTextBright);
    // Half the item's height, never negative: 15 for the ideal height of 30.
    const auto half = (float) juce::jmax (0, getHeight()) * 0.5f;
    LfoShapeDrawing::drawShape (g, wavetable, getWidth(), half, 0.0f);

    g.setColour (juce::Colour (separatorColour));
    g.drawLine (0.0f, (float) getHeight(), (float) getWidth(), (float) getHeight());
}

void WavetableMenuComponent::getIdealSize (int& idealWidthOut, int& idealHeightOut)
{
    idealWidthOut = idealWidth;
    idealHeightOut = idealHeight;
}
