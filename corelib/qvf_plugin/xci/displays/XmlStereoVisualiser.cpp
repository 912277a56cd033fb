/*
 * Draws a small stereo-field panel from four bound attributes. Each binding callback stores its
 * value and repaints. paint draws the panel, the dashed cross and the outline, then two circles
 * through drawField. It draws from the effective width and delay, which fall back to 1 and 0 while
 * their flag is off. The sign of the stored delay picks which circle the delay shrinks.
 */
#include "qvf_plugin/xci/displays/XmlStereoVisualiser.h"

#include <cmath>

namespace qvf::qvf
{
const juce::Colour XmlStereoVisualiser::crossColour (0x4c555555);
const juce::Colour XmlStereoVisualiser::outlineColour (0xff808080);
const juce::Colour XmlStereoVisualiser::fieldColour (0xffa52a2a);

namespace
{
/** A value that is not finite would put the circles nowhere: it counts as 0. */
double finiteOrZero (const juce::var& value)
{
    const auto number = (double) value;
    return std::isfinite (number) ? number : 0.0;
}
} // namespace

XmlStereoVisualiser::XmlStereoVisualiser (ObjConfig& context)
    : XmlComponentInterface (context)
{
    // The lambdas capture this, and the bindings are held in a member array, so they last as long
    // as the component.
    bindings[0] = definition.bindAttribute (delayAttribute, [this] (const juce::var& v)
                                            { delay = finiteOrZero (v); repaint(); });
    bindings[1] = definition.bindAttribute (delayEnabledAttribute, [this] (const juce::var& v)
                                            { delayEnabled = (bool) v; repaint(); });
    bindings[2] = definition.bindAttribute (widthAttribute, [this] (const juce::var& v)
                                            { width = finiteOrZero (v); repaint(); });
    bindings[3] = definition.bindAttribute (widthEnabledAttribute, [this] (const juce::var& v)
                                            { widthEnabled = (bool) v; repaint(); });
    // Runs after all four bindings exist, so every field is filled before the first paint instead
    // of keeping its default.
    definition.runAttributeCallbacks();
}

XmlStereoVisualiser::~XmlStereoVisualiser() = default;

double XmlStereoVisualiser::getEffectiveWidth() const noexcept
{
    return widthEnabled ? width : 1.0;
}

double XmlStereoVisualiser::getEffectiveDelay() const noexcept
{
    return delayEnabled ? delay : 0.0;
}

void XmlStereoVisualiser::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const auto wv = (float) getEffectiveWidth();
    const auto dv = (float) getEffectiveDelay();

    // The gradient runs from a dim, nearly grey tint of fieldColour at the bottom-right corner to
    // black at the top centre.
    g.setGradientFill (juce::ColourGradient (fieldColour.withBrightness (0.2f).withSaturation (0.1f), w, h,
                                             juce::Colours::black, w * 0.5f, 0.0f, false));
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, cornerSize);

    const float dashes[] = { 4.0f, 2.0f };
    // Flooring and then adding 0.5 puts the 1-pixel lines on a pixel centre, so they cover one
    // pixel row or column and are not smeared over two.
    const auto cx = std::floor (w * 0.5f) + 0.5f;
    const auto cy = std::floor (h * 0.5f) + 0.5f;
    g.setColour (crossColour);

    if (h >= 0.1f)
        g.drawDashedLine ({ cx, 0.0f, cx, h }, dashes, 2, 1.0f);

    if (w >= 0.1f)
        g.drawDashedLine ({ 0.0f, cy, w, cy }, dashes, 2, 1.0f);

    g.setColour (outlineColour);
    g.drawRoundedRectangle (0.0f, 0.0f, w, h, cornerSize, 1.0f);

    // The branch tests the stored delay, not the effective one, and keeps drawField's first
    // argument at 0 or above. For example, delay -10 while enabled gives c = 10 for the left
    // circle. With the delay switched off, dv is 0, so both branches draw two full circles.
    if (delay <= 0.0)
    {
        drawField (g, -dv, -wv);
        drawField (g, 0.0f, wv);
    }
    else
    {
        drawField (g, dv, wv);
        drawField (g, 0.0f, -wv);
    }
}

void XmlStereoVisualiser::drawField (juce::Graphics& g, float c, float offset) const
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    // With c at 0 or above, s lies in (0, 1]. For example, c = 0 gives s = 1 and a 50 px circle,
    // and c = 40 gives s = 0.5, a 25 px circle at half brightness.
    const auto s = 40.0f / (c + 40.0f);
    const auto d = fullDiameter * s;
    // The circle's centre is 20 px per width unit from the horizontal centre. For example, w = 200
    // and offset = 1 put the centre at 120, so x = 120 - d/2.
    const auto x = (offset * pixelsPerWidth + w * 0.5f) - 0.5f * d;
    const auto y = h * 0.5f - 0.5f * d;
    const auto colour = fieldColour.withBrightness (s);

    juce::Path circle;
    circle.addEllipse (x, y, d, d);
    // A half-transparent fill under a full-colour 1.5 px outline.
    g.setColour (colour.withAlpha ((juce::uint8) 0x80));
    g.fillPath (circle);
    g.setColour (colour);
    g.strokePath (circle, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace qvf::qvf
