/*
 * Builds the button's geometry once per resize and paints from it. resized() resets the bounds and
 * the content area, builds the shape's outline, derives the face and the shine by shrinking that
 * outline about its centre, and then builds the LED; each step trims the content area the label is
 * drawn in. paintButton layers the outline, face, gloss, shine, LED, label and glow from these
 * cached paths and gradients, so a change to style shows only after the next resized().
 */
#include "qvf_plugin/xci/controls/PushButton.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf
{
namespace
{
constexpr float fontHeight = 12.5f;
constexpr float outlineCornerRadius = 2.0f;
constexpr float outlineStroke = 1.5f;
constexpr float glossOpacity = 0.13f;
constexpr float minimumDrawableSize = 2.0f; // at or below this there is no face to shrink

const juce::Colour pressedGlossStart (0xff808080);
} // namespace

PushButton::Style::Style() : highlightTextColour (schemeTextBright),
                             textColour (schemeText)
{
    // The shared look-and-feel is created here if nothing else holds one, and it is released when
    // the constructor ends unless another holder keeps it.
    const juce::SharedResourcePointer<LookAndFeelQV> sharedLookAndFeel;
    juce::ignoreUnused (sharedLookAndFeel);

    font = juce::Font (juce::Font::getDefaultSansSerifFontName(), fontHeight, juce::Font::bold);
}

PushButton::PushButton() : juce::Button ("unnamed")
{
}

PushButton::~PushButton() = default;

void PushButton::buildOutline (float w, float h)
{
    outlinePath.clear();

    // w and h are the inner size, so right and bottom fall on the inner box's far edges: for a 100
    // by 30 button, right is 99, bottom is 29 and middle is 15.
    const auto right = w + 1.0f, bottom = h + 1.0f, middle = 1.0f + h / 2.0f;

    // A shape value outside the enum leaves the outline empty, and so also the face and shine
    // copied from it; only the LED and the label are then drawn.
    switch (style.shape)
    {
        case rectangle:
            outlinePath.addRectangle (bounds);
            break;

        case roundedRectangle:
            outlinePath.addRoundedRectangle (bounds, h / 12.0f);
            break;

        case triangleLeft:
            outlinePath.addTriangle (1.0f, middle, right, 1.0f, right, bottom);
            // The label moves away from the point: a third of the width is trimmed from the side
            // the tip faces, and the tags below trim a fifth in the same way.
            contentArea = contentArea.withTrimmedLeft (0.33f * w);
            break;

        case triangleRight:
            outlinePath.addTriangle (right, middle, 1.0f, 1.0f, 1.0f, bottom);
            contentArea = contentArea.withTrimmedRight (0.33f * w);
            break;

        case tagLeft:
        case curvedTagLeft:
            outlinePath.startNewSubPath (right, 1.0f);
            outlinePath.lineTo (1.0f + h / 2.0f, 1.0f);

            if (style.shape == tagLeft)
                outlinePath.lineTo (1.0f, middle);
            else
                outlinePath.quadraticTo (1.0f, middle, 1.0f + h / 2.0f, bottom);

            outlinePath.lineTo (1.0f + h / 2.0f, bottom);
            outlinePath.lineTo (right, bottom);
            outlinePath.closeSubPath();
            contentArea = contentArea.withTrimmedLeft (0.2f * w);
            break;

        case tagRight:
        case curvedTagRight:
            outlinePath.startNewSubPath (1.0f, 1.0f);
            outlinePath.lineTo (1.0f + w - h / 2.0f, 1.0f);

            if (style.shape == tagRight)
                outlinePath.lineTo (right, middle);
            else
                outlinePath.quadraticTo (right, middle, 1.0f + w - h / 2.0f, bottom);

            outlinePath.lineTo (1.0f + w - h / 2.0f, bottom);
            outlinePath.lineTo (1.0f, bottom);
            outlinePath.closeSubPath();
            contentArea = contentArea.withTrimmedRight (0.2f * w);
            break;

        default:
            break;
    }

    // Every shape, rectangles included, ends with its corners rounded by 2 pixels.
    outlinePath = outlinePath.createPathWithRoundedCorners (outlineCornerRadius);
}

void PushButton::buildLed (float w, float h)
{
    ledPath.clear();

    if (style.ledStyle == ovalLed)
    {
        // A 5 by 6 lamp at a fixed 10 pixels from the left, centred vertically; the label moves 14
        // more pixels right to clear it.
        ledPath.addEllipse (10.0f, 1.0f + h / 2.0f - 3.0f, 5.0f, 6.0f);
        contentArea = contentArea.withTrimmedLeft (14.0f);
    }
    else if (style.ledStyle == barLed)
    {
        // The bar spans the middle 60% of the width, starting 15% of the height down, and its
        // height works out to 7% of the inner height (1.96 pixels for an inner height of 28); a
        // corner radius of half that height gives it round ends.
        const juce::Rectangle<float> bar (juce::jmax (0.0f, 1.0f + 0.2f * w), juce::jmax (0.0f, 1.0f + 0.15f * h),
                                          juce::jmax (0.0f, w - 0.4f * w),
                                          juce::jmax (0.0f, juce::jmax (0.0f, 0.85f * h) - 0.78f * h));
        ledPath.addRoundedRectangle (bar, bar.getHeight() / 2.0f);
        contentArea = contentArea.withTrimmedTop (0.3f * h);
    }
}

void PushButton::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    if (w <= minimumDrawableSize || h <= minimumDrawableSize)
        return;

    const auto innerW = w - 2.0f, innerH = h - 2.0f;
    // Both are reset here because buildOutline and buildLed trim contentArea in turn; without the
    // reset the trims would pile up on every resize.
    bounds = contentArea = { 1.0f, 1.0f, innerW, innerH };

    // For a 100 by 30 button the inner size is 98 by 28, so aspect is about 0.286, and a button
    // wider than it is tall scales this by 0.9 to about 0.257; it sets how far either side of the
    // centre the gloss gradients' end points lie.
    aspect = innerH / innerW;
    if (aspect < 1.0f)
        aspect *= 0.9f;

    buildOutline (innerW, innerH);

    const auto cx = 1.0f + innerW / 2.0f, cy = 1.0f + innerH / 2.0f;

    normalGradient = juce::ColourGradient (juce::Colours::white, cx - aspect / 2.0f, innerH / 2.0f + 0.5f,
                                           style.faceColour.withMultipliedBrightness (0.5f), cx + aspect / 2.0f,
                                           innerH / 2.0f + 1.5f, false);
    pressedGradient = juce::ColourGradient (pressedGlossStart, cx - aspect, innerH / 2.0f, juce::Colours::black,
                                            cx + aspect, innerH / 2.0f + 2.0f, false);

    // Each shrink scales by (size - 2) / size about the centre, which takes one pixel off each
    // side, so the face sits one pixel inside the outline and the shine one pixel inside the face.
    const auto shrink = juce::AffineTransform::scale ((innerW - 2.0f) / innerW, (innerH - 2.0f) / innerH, cx, cy);
    facePath = outlinePath;
    facePath.applyTransform (shrink);
    shinePath = facePath;
    shinePath.applyTransform (shrink);

    // The triangles are widened by 4% only after the face and shine were copied, so only the
    // outline reaches past them: the left triangle's tip moves left while its right edge barely
    // moves, and the right triangle grows toward its tip.
    if (style.shape == triangleLeft)
        outlinePath.applyTransform (juce::AffineTransform (1.04f, 0.0f, -0.04f * innerW, 0.0f, 1.0f, 0.0f));
    else if (style.shape == triangleRight)
        outlinePath.applyTransform (juce::AffineTransform::scale (1.04f, 1.0f));

    buildLed (innerW, innerH);
}

void PushButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto lit = style.ledStyle != noLed && (getToggleState() || ledLit);

    g.setColour (style.outlineColour);
    g.fillPath (outlinePath);
    g.setColour (style.outlineColour.withAlpha ((juce::uint8) 0x33));
    g.strokePath (outlinePath, juce::PathStrokeType (outlineStroke, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    g.setColour (style.faceColour);
    g.fillPath (facePath);

    // The gloss is drawn at 13% opacity through a transparency layer, and the darker pressed
    // gradient is used while the button is held down.
    g.beginTransparencyLayer (glossOpacity);
    g.setGradientFill (down ? pressedGradient : normalGradient);
    g.fillPath (facePath);
    g.endTransparencyLayer();

    g.setGradientFill (juce::ColourGradient (style.faceColour, 0.0f, 0.0f, style.faceColour.withMultipliedBrightness (0.8f),
                                             0.0f, (float) getHeight(), false));
    g.fillPath (shinePath);

    // An unlit lamp is still drawn, as a near-black version of the LED colour.
    g.setColour (lit ? style.ledColour : style.ledColour.withBrightness (0.05f));
    g.fillPath (ledPath);

    auto textColour = highlighted ? style.highlightTextColour : style.textColour;
    if (style.ledStyle == textLed && lit)
        textColour = style.ledColour;

    g.setColour (textColour);
    drawButtonLabel (g, contentArea);

    // The glow spreads from the lamp; without a lamp there is nothing to glow from.
    if (lit && ! ledPath.isEmpty())
    {
        const auto led = ledPath.getBounds();
        const auto centre = led.getCentre();
        // A radial gradient centred on the lamp, fading to clear at one lamp width from it, is
        // painted over the whole button.
        g.setGradientFill (juce::ColourGradient (style.ledColour.withAlpha ((juce::uint8) 0x0d), centre,
                                                 style.ledColour.withAlpha ((juce::uint8) 0),
                                                 centre.translated (led.getWidth(), 0.0f), true));
        g.fillAll();
    }
}

void PushButton::drawButtonLabel (juce::Graphics& g, juce::Rectangle<float> area)
{
    g.setFont (style.font);

    const auto label = getButtonText();

    // Only the first space splits the label: "LOW CUT" draws "LOW" in an area 10 pixels shorter,
    // which centres it higher, and "CUT" in an area that starts 8 pixels lower; later spaces stay
    // in the second line and underscores are kept.
    if (label.containsChar (' '))
    {
        g.drawText (label.upToFirstOccurrenceOf (" ", false, false),
                    area.withHeight (juce::jmax (0.0f, area.getHeight() - 10.0f)), juce::Justification::centred, false);
        g.drawText (label.fromFirstOccurrenceOf (" ", false, false),
                    juce::Rectangle<float> (area.getX(), area.getY() + 8.0f, area.getWidth(),
                                            juce::jmax (0.0f, area.getHeight() - 8.0f)),
                    juce::Justification::centred, false);
        return;
    }

    // On a single line, underscores show as spaces: "HI_PASS" draws as "HI PASS".
    g.drawText (label.replace ("_", " "), area, juce::Justification::centred, false);
}
} // namespace qvf
