/*
 * Gives the vertical-bar slider's text box hover feedback by recolouring its text and outline on
 * enter and exit, and keeps wheel scrolling over the box from moving the slider.
 */
#include "qvf_plugin/xci/looks/SliderLabelCompVerticalBar.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
SliderLabelCompVerticalBar::SliderLabelCompVerticalBar() : juce::Label ({}, {})
{
}

SliderLabelCompVerticalBar::~SliderLabelCompVerticalBar() = default;

void SliderLabelCompVerticalBar::mouseEnter (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, schemeText.withMultipliedBrightness (1.1f));
    setColour (juce::Label::outlineColourId, schemeText);
    repaint();
}

void SliderLabelCompVerticalBar::mouseExit (const juce::MouseEvent&)
{
    setColour (juce::Label::textColourId, schemeText.withMultipliedBrightness (0.9f));
    setColour (juce::Label::outlineColourId, schemeBackground);
    repaint();
}

// The empty body consumes the wheel event, so it does not reach the slider behind the box.
void SliderLabelCompVerticalBar::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&)
{
}
} // namespace qvf
