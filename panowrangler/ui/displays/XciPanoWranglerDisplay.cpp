/*
 * Paints the scope panel: a diagonal gradient under the children, and three captions over them.
 * The caption areas are computed from the panel's current width and height, so they follow each
 * resize. The value overlay is the panel's only child of its own, kept centred near the top.
 */
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"

const juce::Colour XciPanoWranglerDisplay::gradientStart (0xff1e1e1e);
const juce::Colour XciPanoWranglerDisplay::gradientEnd (0xff272727);
const juce::Colour XciPanoWranglerDisplay::captionColour (0xff767676);

XciPanoWranglerDisplay::XciPanoWranglerDisplay (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    // Added first, so the scopes the builder adds later lie above it.
    overlay.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (overlay);
    // The gradient fill covers every pixel, so the components behind the panel need not repaint.
    setOpaque (true);
}

XciPanoWranglerDisplay::~XciPanoWranglerDisplay() = default;

void XciPanoWranglerDisplay::configure() {}

juce::Rectangle<int> XciPanoWranglerDisplay::getInputCaptionArea() const
{
    // On a 300 by 200 panel, the input caption spans x 10 to 50 and y 170 to 182, the output
    // caption x 250 to 290, and the phase caption x 100 to 200.
    return { 10, getHeight() - 30, 40, 12 };
}

juce::Rectangle<int> XciPanoWranglerDisplay::getOutputCaptionArea() const
{
    return { getWidth() - 50, getHeight() - 30, 40, 12 };
}

juce::Rectangle<int> XciPanoWranglerDisplay::getPhaseCaptionArea() const
{
    return { getWidth() / 2 - 50, getHeight() - 30, 100, 12 };
}

void XciPanoWranglerDisplay::paint (juce::Graphics& g)
{
    // The gradient runs from (30, 30) to the bottom-right corner; pixels before its start take the
    // start colour.
    g.setGradientFill (juce::ColourGradient (gradientStart, 30.0f, 30.0f,
                                             gradientEnd, (float) getWidth(), (float) getHeight(), false));
    g.fillAll();
}

void XciPanoWranglerDisplay::paintOverChildren (juce::Graphics& g)
{
    g.setColour (captionColour);
    g.setFont (fonts->regularFont (captionHeight));
    g.drawText ("INPUT", getInputCaptionArea(), juce::Justification::centred, true);
    g.drawText ("OUTPUT", getOutputCaptionArea(), juce::Justification::centred, true);
    g.drawText ("PHASE", getPhaseCaptionArea(), juce::Justification::centred, true);
}

void XciPanoWranglerDisplay::resized()
{
    // The overlay is 150 by 30 and centred horizontally: a width of 400 puts it at x 125.
    overlay.setBounds ((getWidth() - 150) / 2, 20, 150, 30);
}
