/*
 * A rotary slider that acts as its own look-and-feel and draws itself in layers: a drop shadow, a
 * notched face that turns with the value, a gradient ring, a flat cap, ticks over the rotary
 * range, a white pointer and up to three labels. Sizes come from knobSize and from a unit of one
 * seventy-third of the disc box, so the drawing scales with the component.
 */
#include "panowrangler/ui/controls/PanoWranglerKnob.h"

#include <cmath>

const juce::Colour PanoWranglerKnob::defaultColour (0xff808080);
const juce::Colour PanoWranglerKnob::shadowColour (0x20121212);
const juce::Colour PanoWranglerKnob::faceTopColour (0xffd2d2d2);
const juce::Colour PanoWranglerKnob::faceBottomColour (0xff505050);
const juce::Colour PanoWranglerKnob::tickColour (0x80ffffff);
const juce::Colour PanoWranglerKnob::textColour (0x80ffffff);

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;

// The disc box is laid out on a grid of 73 units: face 70 (margin 1.5), ring 60, cap 54.
constexpr float gridUnits = 73.0f;
constexpr float faceUnits = 70.0f;
constexpr float faceMarginUnits = 1.5f;
constexpr float ringUnits = 60.0f;
constexpr float capUnits = 54.0f;

const juce::Colour shadowCentre (0xe6000000);

// Angle 0 points straight up and angles grow clockwise on screen: at a quarter turn the point lies
// radius to the right of centre.
juce::Point<float> pointAt (juce::Point<float> centre, float radius, float angle)
{
    return { centre.x + radius * std::sin (angle), centre.y - radius * std::cos (angle) };
}
} // namespace

PanoWranglerKnob::PanoWranglerKnob()
{
    setLookAndFeel (this);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

PanoWranglerKnob::~PanoWranglerKnob()
{
    // The look-and-feel part goes with this object.
    setLookAndFeel (nullptr);
}

float PanoWranglerKnob::knobSize (int width, int height)
{
    return (float) juce::jmax (0, juce::jmin (width, height) - 2 * margin);
}

int PanoWranglerKnob::tickIntervals (float size)
{
    // Rounds size / 3 to the nearest integer, then down to an even number, so there is always a
    // middle tick. Size 100 gives 33, then 32 intervals and 33 ticks, with tick 16 in the middle.
    // Size 3 gives 1, then 0.
    return 2 * (juce::roundToInt (size / 3.0f) / 2);
}

void PanoWranglerKnob::drawDisc (float proportion, juce::Graphics& g, const juce::Rectangle<float>& box,
                                 const juce::Colour& top, const juce::Colour& bottom, bool withShadow)
{
    // The disc takes proportion of the box's width, centred: the ring's 60/73 of a 73-wide box
    // leaves an inset of 13, 6.5 on each side.
    const auto inset = (1.0f - proportion) * box.getWidth();
    const juce::Rectangle<float> disc (box.getX() + inset / 2.0f, box.getY() + inset / 2.0f,
                                       juce::jmax (0.0f, box.getWidth() - inset),
                                       juce::jmax (0.0f, box.getHeight() - inset));

    if (withShadow)
    {
        // The shadow sits 30% of the disc's height lower, darkest at its centre and fading to
        // transparent at its right edge.
        const auto shadow = disc.translated (0.0f, disc.getHeight() * 0.3f);
        g.setGradientFill (juce::ColourGradient (shadowCentre, shadow.getCentre(),
                                                 juce::Colours::transparentBlack,
                                                 { shadow.getRight(), shadow.getCentreY() }, true));
        g.fillEllipse (shadow);
    }

    if (top == bottom)
        g.setColour (top);
    else
        g.setGradientFill (juce::ColourGradient::vertical (top, disc.getY(), bottom, disc.getBottom()));

    g.fillEllipse (disc);
}

void PanoWranglerKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                         float rotaryStartAngle, float rotaryEndAngle, juce::Slider&)
{
    const auto d = juce::jmin (width, height);
    const auto size = knobSize (width, height);
    // Centres a square of side size in the component: the larger dimension's excess is split
    // evenly, and the margin is kept on each side.
    const juce::Rectangle<float> square ((float) (x + margin + (width - d) / 2),
                                         (float) (y + margin + (height - d) / 2), size, size);
    const auto centre = square.getCentre();
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    // The disc box is 60% of the square's side, so the disc radius is 0.3 size. That keeps it
    // inside the ticks at 0.38–0.43 size and the labels at 0.45 size.
    const auto discBox = square.reduced (0.2f * size);
    const auto unit = discBox.getWidth() / gridUnits;

    // Drop shadow and the dark ground under the face.
    drawDisc (1.0f, g, discBox, shadowColour, shadowColour, true);

    // The notched face turns with the value.
    {
        const auto outer = unit * faceUnits * 0.5f;
        const auto innerRadius = 0.475f * unit * faceUnits;
        const auto tooth = twoPi / (float) numTeeth;
        juce::Path face;

        for (int k = 0; k < numTeeth; ++k)
        {
            // For each tooth, the outline drops from the outer radius (35 units) to the inner one
            // (33.25 units) just after b. It runs along the inner radius to 0.65 of the tooth and
            // climbs back out by 0.75. The line to the next tooth's first point forms the raised
            // last quarter.
            const auto b = angle + (float) k * tooth;
            const juce::Point<float> points[] = { pointAt (centre, outer, b),
                                                  pointAt (centre, innerRadius, b + twoPi / 140.0f),
                                                  pointAt (centre, innerRadius, b + 0.65f * tooth),
                                                  pointAt (centre, outer, b + 0.75f * tooth) };

            for (const auto& p : points)
            {
                // A path holding only its start point still counts as empty: ask the tooth instead.
                if (k == 0 && &p == &points[0])
                    face.startNewSubPath (p);
                else
                    face.lineTo (p);
            }
        }

        face.closeSubPath();

        const auto faceTop = discBox.getY() + unit * faceMarginUnits;
        // The gradient is tied to the face's top and bottom, not to its angle, so the light stays
        // on top while the teeth turn.
        g.setGradientFill (juce::ColourGradient::vertical (faceTopColour, faceTop, faceBottomColour, faceTop + unit * faceUnits));
        g.fillPath (face);
    }

    drawDisc (ringUnits / gridUnits, g, discBox, colour.brighter (2.0f), colour.darker (0.5f), false);
    drawDisc (capUnits / gridUnits, g, discBox, colour, colour, false);

    // Ticks over the rotary range.
    {
        const auto n = tickIntervals (size);
        const auto heavyMiddle = midpoint;
        g.setColour (tickColour);

        for (int i = 0; i <= n; ++i)
        {
            // With no intervals, a single tick marks the start angle.
            const auto a = n == 0 ? rotaryStartAngle
                                  : rotaryStartAngle + (float) i * (rotaryEndAngle - rotaryStartAngle) / (float) n;
            // The heavy tick is index n / 2, which is exactly the middle because n is even; it is
            // drawn only when midpoint is set.
            const auto thickness = i == n / 2 && heavyMiddle ? 3.0f : 1.0f;
            g.drawLine (juce::Line<float> (pointAt (centre, 0.43f * size, a), pointAt (centre, 0.38f * size, a)), thickness);
        }
    }

    // Pointer.
    {
        juce::Path pointer;
        // The pointer runs from 1 pixel off the centre out to 0.35 of the disc box, which is 0.21
        // of size.
        pointer.startNewSubPath (pointAt (centre, 1.0f, angle));
        pointer.lineTo (pointAt (centre, 0.35f * discBox.getWidth(), angle));
        g.setColour (juce::Colours::white);
        g.strokePath (pointer, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::square));
    }

    // End and middle texts.
    {
        const auto r = 0.45f * size;
        g.setColour (textColour);
        g.setFont (fonts->regularFont (textHeight));

        const auto drawText = [&g] (const juce::String& text, juce::Point<float> topLeft, juce::Justification justification)
        {
            if (text.isNotEmpty())
                g.drawText (text, juce::Rectangle<float> (topLeft.x, topLeft.y, textBoxWidth, textBoxHeight), justification, true);
        };

        const auto start = pointAt (centre, r, rotaryStartAngle);
        const auto end = pointAt (centre, r, rotaryEndAngle);
        // The left label ends at the start point and the right label begins at the end point. The
        // middle label sits centred just above the top of the label circle.
        drawText (leftLabel, { start.x - textBoxWidth, start.y }, juce::Justification::right);
        drawText (rightLabel, end, juce::Justification::left);
        drawText (midPointLabel, { centre.x - textBoxWidth / 2.0f, centre.y - r - textBoxHeight }, juce::Justification::centred);
    }
}
