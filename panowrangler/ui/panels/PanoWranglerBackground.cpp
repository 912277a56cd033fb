/*
 * Paints the editor's fixed ground in three layers, each over the last: the gradient fill, then
 * the shadow bands, then the two black rules. configure has nothing to set up.
 */
#include "panowrangler/ui/panels/PanoWranglerBackground.h"

const juce::Colour PanoWranglerBackground::gradientTop (0xff6f7283);
const juce::Colour PanoWranglerBackground::gradientBottom (0xff323442);
const juce::Colour PanoWranglerBackground::shadow (0x4c000000);

PanoWranglerBackground::PanoWranglerBackground (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

PanoWranglerBackground::~PanoWranglerBackground() = default;

void PanoWranglerBackground::configure() {}

void PanoWranglerBackground::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    // Rows above 30 take the top colour.
    g.setGradientFill (juce::ColourGradient::vertical (gradientTop, gradientStartY, gradientBottom, h));
    g.fillAll();

    for (const auto& band : shadowBands)
    {
        const auto top = (float) band.top;
        const auto bottom = (float) band.bottom;
        const auto dark = shadow;
        const auto clear = juce::Colours::transparentBlack;

        // Each band fades to clear at its other edge. Band 281 to 285 darkens downwards and band
        // 285 to 289 lightens downwards, so the seam row 285 is the darkest.
        g.setGradientFill (juce::ColourGradient::vertical (band.darkAtTop ? dark : clear, top,
                                                           band.darkAtTop ? clear : dark, bottom));
        g.fillRect (0.0f, top, w, bottom - top);
    }

    // Skips the rules when there are no rows to draw them in.
    if (getHeight() > 0)
    {
        g.setColour (juce::Colours::black);
        g.fillRect (leftRuleX, 0, 1, getHeight());
        g.fillRect (rightRuleX, 0, 1, getHeight());
    }
}
