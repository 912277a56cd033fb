/*
 * Paints the drag-value box and hides it on its first timer callback; the owning slider restarts
 * the timer on each drag movement, so the box vanishes one timer interval after movement stops.
 */
#include "qvf_plugin/xci/controls/PopupKnobValue.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
const juce::Colour boxFill (0xb2000000);
} // namespace

PopupKnobValue::PopupKnobValue()
{
    // Clicks pass through to the slider beneath, so the box never interrupts a drag.
    setInterceptsMouseClicks (false, false);
    setName ("KnobPopupValue");
}

PopupKnobValue::~PopupKnobValue() = default;

void PopupKnobValue::paint (juce::Graphics& g)
{
    g.fillAll (boxFill);

    g.setColour (schemeText);
    g.setFont (fontHeight);
    g.drawText (text,
                juce::Rectangle<int> (textInset, textInset, juce::jmax (0, getWidth() - 2 * textInset),
                                      juce::jmax (0, getHeight() - 2 * textInset)),
                juce::Justification::centred, false);
}

void PopupKnobValue::timerCallback()
{
    setVisible (false);
    stopTimer();
}
} // namespace qvf
