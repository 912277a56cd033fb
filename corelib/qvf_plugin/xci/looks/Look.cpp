/*
 * Draws the default button background and keeps the one default look shared by clients without a
 * look of their own.
 */
#include "qvf_plugin/xci/looks/Look.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
const juce::Colour defaultLookFace (0xff1a1a1a);
constexpr juce::uint8 defaultLookOutlineAlpha = 0x1a;
} // namespace

void Look::drawBackground (juce::Graphics& g, juce::Rectangle<float> bounds, bool highlighted)
{
    juce::ignoreUnused (highlighted);

    g.setColour (defaultLookFace);
    g.fillRect (bounds);
    // The scheme colour is read on every paint, so a new schemeText shows at the next repaint.
    g.setColour (schemeText.withAlpha (defaultLookOutlineAlpha));
    g.drawRect (bounds, 1.0f);
}

Look& Look::getDefault()
{
    static Look defaultLook;
    return defaultLook;
}
} // namespace qvf
