/*
 * Fills the whole component with the bar's grey, then draws the shared wordmark, recoloured light
 * grey, in a 128-wide strip centred across it.
 */
#include "panowrangler/ui/panels/ProductLogo.h"

#include "panowrangler/ui/panels/ProductWordmark.h"

const juce::Colour ProductLogo::fillColour (0xff3a3a3a);
const juce::Colour ProductLogo::wordmarkColour (0xffd3d3d3);

ProductLogo::ProductLogo() = default;

ProductLogo::~ProductLogo() = default;

void ProductLogo::paint (juce::Graphics& g)
{
    g.fillAll (fillColour);
    getProductLogoDrawable();
    drawProductLogo (g, juce::Rectangle<int> ((getWidth() - logoWidth) / 2, 0, logoWidth, getHeight()).toFloat(), wordmarkColour);
}
