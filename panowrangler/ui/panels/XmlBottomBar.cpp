/*
 * Paints the bottom bar: a vertical gradient over its full height, then a black line over its top
 * row, then the grey wordmark fitted into getWordmarkArea.
 */
#include "panowrangler/ui/panels/XmlBottomBar.h"

#include "panowrangler/ui/panels/ProductWordmark.h"

const juce::Colour XmlBottomBar::gradientTop (0xff212121);
const juce::Colour XmlBottomBar::gradientBottom (0xff2b2b2b);
const juce::Colour XmlBottomBar::wordmarkColour (0xff808080);

XmlBottomBar::XmlBottomBar (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

XmlBottomBar::~XmlBottomBar() = default;

void XmlBottomBar::configure() {}

void XmlBottomBar::resized() {}

// For a 400-wide bar, x is (400 - 150) / 2 = 125.
juce::Rectangle<int> XmlBottomBar::getWordmarkArea() const
{
    // The full height from row 1: the area deliberately reaches one row past the bottom.
    return { (getWidth() - wordmarkWidth) / 2, 1, wordmarkWidth, getHeight() };
}

void XmlBottomBar::paint (juce::Graphics& g)
{
    g.setGradientFill (juce::ColourGradient::vertical (gradientTop, 0.0f, gradientBottom, (float) getHeight()));
    g.fillAll();

    // Drawn after the gradient, so it covers row 0.
    g.setColour (juce::Colours::black);
    g.fillRect (0, 0, getWidth(), 1);

    getProductLogoDrawable();
    drawProductLogo (g, getWordmarkArea().toFloat(), wordmarkColour);
}
