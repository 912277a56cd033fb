/*
 * Paints the plugin_background widget in one pass, each layer over the last. First comes a
 * vertical gradient of the base colour, from full brightness at a quarter of the height to 60% at
 * three quarters. Then come four edge shadows and two horizontal rules. The shadows darken the
 * gradient, and the rules sit on top of both.
 */
#include "qvf_plugin/xci/widgets/XmlPluginBackground.h"

namespace qvf::qvf
{
const juce::Colour XmlPluginBackground::baseColour (0xff2e2d2c);
const juce::Colour XmlPluginBackground::shadowColour (0xcc000000);
const juce::Colour XmlPluginBackground::ruleColour (0x66808080);

XmlPluginBackground::XmlPluginBackground (ObjConfig& context)
    : XmlComponentInterface (context)
{
}

XmlPluginBackground::~XmlPluginBackground() = default;

void XmlPluginBackground::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    // Integer division, so h = 300 gives q = 75 and the gradient runs from y = 75 to y = 225;
    // outside that span JUCE fills with the end colours.
    const auto q = h / 4;
    const auto fw = (float) w;
    const auto fh = (float) h;
    const auto depth = (float) shadowDepth;
    // The shadow colour at zero alpha, so each edge fades to transparent instead of towards
    // another colour.
    const auto clear = shadowColour.withAlpha ((juce::uint8) 0);

    g.setGradientFill (juce::ColourGradient (baseColour.withMultipliedBrightness (1.0f), 0.0f, (float) q,
                                             baseColour.withMultipliedBrightness (0.6f), 0.0f, (float) (3 * q), false));
    g.fillAll();

    // Each shadow is solid at its edge and clear shadowDepth pixels inward, filling a strip
    // exactly that deep; at the corners two strips overlap and darken more.
    g.setGradientFill (juce::ColourGradient (clear, depth, 0.0f, shadowColour, 0.0f, 0.0f, false));
    g.fillRect (0, 0, shadowDepth, h);
    g.setGradientFill (juce::ColourGradient (shadowColour, fw, 0.0f, clear, fw - depth, 0.0f, false));
    g.fillRect (w - shadowDepth, 0, shadowDepth, h);
    g.setGradientFill (juce::ColourGradient (clear, 0.0f, depth, shadowColour, 0.0f, 0.0f, false));
    g.fillRect (0, 0, w, shadowDepth);
    g.setGradientFill (juce::ColourGradient (clear, 0.0f, fh - depth, shadowColour, 0.0f, fh, false));
    g.fillRect (0, h - shadowDepth, w, shadowDepth);

    g.setColour (ruleColour);
    // A 1 px line centred on y = 5.5 covers exactly pixel row 5, so it stays sharp; the bottom
    // rule likewise fills one whole row.
    g.drawLine (0.0f, ruleInset, fw, ruleInset, 1.0f);
    g.drawLine (0.0f, fh - ruleInset, fw, fh - ruleInset, 1.0f);
}
} // namespace qvf::qvf
