/*
 * Paints a Knob in layers and caches the geometry those layers need. drawRotarySlider fits a
 * square into the slider bounds and calls rebuild only when width or height differ from the last
 * call. It then draws the scale, body, cap, pointer and, if the knob shows it, the value ring,
 * each over the previous. rebuild stores rectangles, radii, line widths and the shadow, highlight
 * and grip paths in geometry, and the draw helpers read those, so rebuild must run before them.
 * Style fields read in rebuild show only after a size change; colours and flags read while drawing
 * apply on every paint.
 */
#include "qvf_plugin/xci/controls/KnobLaf.h"

#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/RotaryGeometry.h"

namespace qvf
{
namespace
{
// The look's fixed angles are multiples of this figure (deliberately not pi).
constexpr float knobPi = 3.141f;
constexpr float pi = 3.1415927f;
constexpr float twoPi = 6.2831855f;

constexpr float knobUnits = 30.0f; // the knob's diameter in units
constexpr float maxLineWidth = 3.0f;
constexpr float bodyMarginUnits = 2.4f;
// Tick 0 and tick 20 become the start and end dots, and tick 10 becomes the centre dot on a
// midpoint knob; 20 steps of 0.05 span the whole rotary range.
constexpr int tickCount = 21;
constexpr float tickStep = 0.05f; // share of the rotary range between ticks
constexpr float tickHalfWidth = 0.01f;
constexpr float tickInnerProportion = 0.91f;
constexpr float dotRadiusShare = 0.5128205f; // of d, for the start and end dots
constexpr float dotDiameterShare = 0.1f;     // of the inner rectangle's smaller side
constexpr float startDotTolerance = 0.001f;

const juce::Colour highlightStart (0x99ffffff);
const juce::Colour highlightEnd (0x00ffffff);
const juce::Colour shadowNear (0x73000000);
const juce::Colour shadowFar (0x20000000);
const juce::Colour trackColour (0xff555555);
const juce::Colour disabledArcColour (0xff202020);
const juce::Colour disabledOutlineColour (0xff808080);

constexpr float highlightOpacity = 0.75f;

/** Angles at which the lines from q touch the circle (centre, radius). */
std::pair<float, float> tangentAngles (juce::Point<float> q, juce::Point<float> centre, float radius)
{
    // theta is the direction from q to the centre, measured clockwise from straight up; phi is the
    // angle at the centre between the line to q and the radius to each tangent point, from
    // cos(phi) = radius / distance.
    const auto theta = std::atan2 (centre.x - q.x, q.y - centre.y);
    const auto phi = std::acos (radius / q.getDistanceFrom (centre));

    // When q lies inside the circle, radius / distance exceeds 1 and acos gives NaN; the fixed
    // pair 1 and 2 is returned instead.
    if (std::isnan (phi))
        return { 1.0f, 2.0f };

    // Both angles point from the centre back towards q, turned by phi either way; theta - pi and
    // theta + pi are the same direction.
    return { theta - pi + phi, theta + pi - phi };
}

// The alpha is a byte, e.g. 0x80 for half opacity or 0xcc for about 80 percent.
juce::Colour withOpacityByte (juce::Colour colour, int alpha)
{
    return colour.withAlpha ((juce::uint8) alpha);
}
} // namespace

KnobLaf::KnobLaf() : LookAndFeelQV (OwnedByWidget {})
{
}

KnobLaf::~KnobLaf() = default;

// Recomputes every cached figure from the square and the knob's style fields; all draw helpers
// assume geometry matches the current size.
void KnobLaf::rebuild (const Knob& knob, juce::Rectangle<float> square)
{
    auto& geo = geometry;
    const auto d = square.getWidth();

    geo.square = square;
    // Example: a 150-pixel square gives unit 5, line width min(5, 3) = 3 and, with
    // pointerThickness 1.2, a 6-pixel pointer; line width stops growing past 90 pixels.
    geo.unit = d / knobUnits;
    geo.lineWidth = juce::jmin (geo.unit, maxLineWidth);
    geo.pointerWidth = knob.pointerThickness * geo.unit;
    geo.centre = square.getCentre();

    const auto u = geo.unit, t = geo.lineWidth;
    const auto c = geo.centre;
    // With the defaults the gap is 0.5 × 150 × 1.2 × 0.12 = 10.8 pixels; without a ring there is
    // no gap.
    const auto ringGap = knob.ringVisible ? 0.5f * d * knob.ringGapFactor * knob.ringProportion : 0.0f;

    // Continuing the example: the 12-pixel margin leaves a 126-pixel body, the gap leaves a
    // 104.4-pixel inner circle, and innerRadius is 52.2.
    geo.body = square.reduced (bodyMarginUnits * u).reduced (knob.bodyInset);
    geo.inner = geo.body.reduced (ringGap);
    geo.innerRadius = geo.inner.getWidth() / 2.0f;
    const auto r = geo.innerRadius;

    // Highlight crescent: an arc along the upper left of the body and a slightly offset one back.
    const auto arcArea = geo.inner.reduced (t);
    // The return arc's box is shifted right and down by a quarter unit and made a quarter unit
    // larger, so the two arcs part to form a thin crescent.
    const juce::Rectangle<float> backArea (arcArea.getX() + u / 4.0f, arcArea.getY() + u / 4.0f,
                                           arcArea.getWidth() + u / 4.0f, arcArea.getHeight() + u / 4.0f);
    geo.highlight.clear();
    // The start point sits at radius r - t, the radius of arcArea, at the angle where the first
    // arc begins.
    geo.highlight.startNewSubPath (pointOnCircle (c, r - t, 1.25f * knobPi));
    geo.highlight.addArc (arcArea.getX(), arcArea.getY(), arcArea.getWidth(), arcArea.getHeight(), 1.25f * knobPi, 2.25f * knobPi, false);
    geo.highlight.addArc (backArea.getX(), backArea.getY(), backArea.getWidth(), backArea.getHeight(), 2.25f * knobPi, 1.25f * knobPi, false);
    geo.highlight.closeSubPath();

    geo.highlightGradient = juce::ColourGradient (highlightStart, pointOnCircle (c, r - t, 1.75f * knobPi),
                                                  highlightEnd, {}, true);

    // Cast shadow: a lobe down and to the right, joined to the body along its tangents.
    const auto lobeCentre = c + juce::Point<float> (0.75f * r, 0.75f * r);
    const auto lobeRadius = knob.shadowScale * r;
    const auto a = pointOnCircle (lobeCentre, lobeRadius, 0.25f * knobPi);
    const auto b = pointOnCircle (lobeCentre, lobeRadius, 1.25f * knobPi);
    const auto control = pointOnCircle (lobeCentre, r, 0.75f * knobPi);

    geo.shadow.clear();
    geo.shadow.startNewSubPath (a);
    geo.shadow.quadraticTo (control, b);
    // From b the outline runs to the body at a tangent angle from b, across two fixed body points,
    // then to a tangent angle from a, and closes back at a.
    geo.shadow.lineTo (pointOnCircle (c, r, tangentAngles (b, c, r).first));
    geo.shadow.lineTo (pointOnCircle (c, r, 1.25f * knobPi));
    geo.shadow.lineTo (pointOnCircle (c, r, 0.25f * knobPi));
    geo.shadow.lineTo (pointOnCircle (c, r, tangentAngles (a, c, r).second));
    geo.shadow.closeSubPath();

    if (knob.grip)
    {
        // The tooth count is a quarter of the inner diameter in pixels: 104.4 gives 26 teeth, each
        // spanning 2π/26 ≈ 0.24 radians.
        const auto teeth = (int) (0.25f * geo.inner.getWidth());
        // The path is cleared first, so a size too small for two teeth leaves no grip from an
        // earlier size.
        geo.grip.clear();

        if (teeth >= 2)
        {
            const auto step = twoPi / (float) teeth;
            // Tips reach two units beyond the body edge (62.2 in the example), and the valleys
            // touch it at r, half a step after each tip.
            const auto outer = r + 2.0f * u;

            juce::Path zigZag;
            zigZag.startNewSubPath (pointOnCircle (c, outer, 0.0f));
            zigZag.lineTo (pointOnCircle (c, r, step / 2.0f));

            for (int i = 1; i < teeth; ++i)
            {
                zigZag.lineTo (pointOnCircle (c, outer, (float) i * step));
                zigZag.lineTo (pointOnCircle (c, r, (float) i * step + step / 2.0f));
            }

            zigZag.closeSubPath();
            // The closing segment runs from the last valley back to the first tip; rounding
            // corners by one unit softens every tooth.
            geo.grip = zigZag.createPathWithRoundedCorners (u);
        }
    }
}

void KnobLaf::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    // Any other slider type returns here with nothing painted.
    const auto* knob = dynamic_cast<Knob*> (&slider);

    if (knob == nullptr)
        return;

    // Example: 100 × 80 bounds give d = 78, and the square starts at x + 12, y + 2; bounds of 2
    // pixels or less in either direction draw nothing.
    const auto d = juce::jmin (width, height) - 2;

    if (d <= 0)
        return;

    const juce::Rectangle<float> square ((float) x + 1.0f + (float) (width - d) / 2.0f,
                                         (float) y + 1.0f + (float) (height - d) / 2.0f, (float) d, (float) d);

    const auto hovered = slider.isMouseOverOrDragging() && slider.isEnabled();
    const auto ringColour = withOpacityByte (slider.findColour (juce::Slider::rotarySliderFillColourId, false),
                                             hovered ? 0xff : 0xcc);

    // keyWidth and keyHeight start at -1, so the first paint always rebuilds; later paints rebuild
    // only when the size changes.
    if ((float) width != keyWidth || (float) height != keyHeight)
    {
        rebuild (*knob, square);
        keyWidth = (float) width;
        keyHeight = (float) height;
    }

    const auto range = rotaryEndAngle - rotaryStartAngle;
    // Both formulas reduce to start + sliderPos × range, so midpoint changes only origin, where
    // the ring arc begins. With angles -2.5 to 2.5 and sliderPos 0.25, the value is -1.25 and the
    // arc runs from 0 instead of -2.5.
    const auto origin = knob->midpoint ? rotaryStartAngle + range / 2.0f : rotaryStartAngle;
    const auto valueAngle = knob->midpoint ? origin + (sliderPos - 0.5f) * range : rotaryStartAngle + sliderPos * range;

    // The call order sets the stacking: scale under the body, cap and pointer on the body, ring on
    // top.
    drawScale (g, *knob, rotaryStartAngle, rotaryEndAngle, valueAngle, ringColour);
    drawBody (g, *knob);
    drawCap (g, knob->bodyColour);

    const auto& geo = geometry;
    g.setColour (withOpacityByte (pointerColour, 0x80));
    // The pointer runs from 1.5 pixels inside the inner circle to 40 percent of its radius, at
    // half opacity.
    g.drawLine ({ pointOnCircle (geo.centre, geo.innerRadius - 1.5f, valueAngle),
                  pointOnCircle (geo.centre, 0.4f * geo.innerRadius, valueAngle) },
                geo.pointerWidth);

    if (knob->ringVisible)
        drawRing (g, *knob, rotaryStartAngle, rotaryEndAngle, origin, valueAngle, ringColour, hovered);
}

void KnobLaf::drawScale (juce::Graphics& g, const Knob& knob, float start, float end, float valueAngle, juce::Colour ringColour)
{
    const auto& geo = geometry;
    const auto d = geo.square.getWidth();
    // With the example's 104.4-pixel inner circle, the dots are about 10.4 pixels across.
    const auto dotDiameter = dotDiameterShare * juce::jmin (geo.inner.getWidth(), geo.inner.getHeight());
    const auto faintTick = withOpacityByte (knob.tickColour, 0x80);
    const auto middle = tickCount / 2;

    const auto fillDot = [&] (float radius, float angle, juce::Colour colour)
    {
        juce::Path dot;
        dot.addEllipse (juce::Rectangle<float> (dotDiameter, dotDiameter).withCentre (pointOnCircle (geo.centre, radius, angle)));
        g.setColour (colour);
        g.fillPath (dot);
    };

    auto angle = start;

    // The angle grows by 0.05 of the range per step, so with -2.5 to 2.5 tick i sits at -2.5 +
    // 0.25 i, and tick 20 is near 2.5.
    for (int i = 0; i < tickCount; ++i, angle += tickStep * (end - start))
    {
        if (i == 0)
        {
            // Without a midpoint the start dot is always lit; with one, only when the value is
            // within 0.001 of the start.
            const auto lit = ! knob.midpoint || valueAngle - start < startDotTolerance;
            fillDot (dotRadiusShare * d, angle, lit ? ringColour : faintTick);
        }
        else if (i == tickCount - 1)
        {
            // The end dot lights only when valueAngle equals end exactly.
            fillDot (dotRadiusShare * d, angle, valueAngle == end ? ringColour : faintTick);
        }
        else if (i == middle && knob.midpoint)
        {
            // The centre dot sits at half the side, slightly inside the end dots' radius, and
            // always takes the ring colour.
            fillDot (0.5f * d, angle, ringColour);
        }
        else
        {
            juce::Path tick;
            // Each tick is a wedge 0.02 radians wide covering the outer 9 percent of the square's
            // radius; even ticks are opaque, odd ones faint.
            tick.addPieSegment (geo.square, angle - tickHalfWidth, angle + tickHalfWidth, tickInnerProportion);
            g.setColour (i % 2 == 0 ? withOpacityByte (knob.tickColour, 0xff) : faintTick);
            g.fillPath (tick);
        }
    }
}

void KnobLaf::drawBody (juce::Graphics& g, const Knob& knob)
{
    const auto& geo = geometry;
    const auto d = geo.square.getWidth();
    const auto dark = knob.bodyColour.withMultipliedBrightness (0.2f);

    g.setGradientFill (juce::ColourGradient (shadowNear, geo.centre, shadowFar, { d, d }, false));
    g.fillPath (geo.shadow);

    // The grip is filled before the body disc, so only the teeth beyond the body edge stay
    // visible; with a grip, the dark outline below is left out.
    if (knob.grip)
    {
        g.setColour (dark);
        g.fillPath (geo.grip);
    }

    g.setColour (knob.bodyColour);
    g.fillEllipse (geo.inner);

    if (! knob.grip)
    {
        g.setColour (dark);
        g.drawEllipse (geo.inner.reduced (geo.lineWidth / 2.0f), geo.lineWidth);
    }

    // The transparency layer applies highlightOpacity to the gradient-filled crescent as a whole.
    g.beginTransparencyLayer (highlightOpacity);
    g.setGradientFill (geo.highlightGradient);
    g.fillPath (geo.highlight);
    g.endTransparencyLayer();

    const auto shaded = geo.inner.reduced (geo.lineWidth);
    // spot is the middle 40 percent of the shaded disc. The radial gradient is white at its
    // top-left corner and black at the distance of its bottom-right corner, so the body is lit
    // from the upper left.
    const auto spot = shaded.reduced (0.3f * shaded.getWidth());

    g.beginTransparencyLayer (knob.shadingOpacity);
    g.setGradientFill (juce::ColourGradient (juce::Colours::white, spot.getTopLeft(), juce::Colours::black,
                                             spot.getBottomRight(), true));
    g.fillEllipse (shaded);
    g.endTransparencyLayer();
}

// Renders the cap off-screen at the inner circle's size, blurs it, and draws it at the inner
// circle's truncated position.
void KnobLaf::drawCap (juce::Graphics& g, juce::Colour bodyColour)
{
    const auto& inner = geometry.inner;
    const auto w = inner.getWidth(), h = inner.getHeight();

    // Below one pixel in either direction there is no image to make.
    if ((int) w < 1 || (int) h < 1)
        return;

    juce::Image cap (juce::Image::ARGB, (int) w, (int) h, true);

    {
        // The braces end capGraphics before the blur reads and writes the image.
        juce::Graphics capGraphics (cap);

        const juce::Rectangle<float> capArea (0.15625f * w, 0.15625f * w, juce::jmax (0.0f, 0.6875f * w),
                                              juce::jmax (0.0f, h - 0.3125f * w));
        capGraphics.setColour (withOpacityByte (bodyColour.withMultipliedBrightness (0.9f), 0xcc));
        capGraphics.fillEllipse (capArea);

        juce::Path bevel;
        bevel.addEllipse (0.125f * w, 0.125f * w, juce::jmax (0.0f, 0.75f * w), juce::jmax (0.0f, h - 0.25f * w));
        bevel.addEllipse (capArea);
        // Even-odd winding fills only the band between the outer bevel ellipse and the cap
        // ellipse.
        bevel.setUsingNonZeroWinding (false);

        capGraphics.setGradientFill (juce::ColourGradient (
            withOpacityByte (bodyColour.withMultipliedBrightness (0.2f), 0xcc), 0.375f * w, 0.375f * w,
            withOpacityByte (bodyColour.withMultipliedBrightness (2.5f), 0x4c), 1.25f * w, h + 0.25f * w, false));
        capGraphics.fillPath (bevel);
    }

    // A 3-tap Gaussian kernel softens the cap's edges in place; source and destination are the
    // same image.
    juce::ImageConvolutionKernel blur (3);
    blur.createGaussianBlur (0.5f);
    blur.applyToImage (cap, cap, cap.getBounds());

    g.drawImageAt (cap, (int) inner.getX(), (int) inner.getY());
}

// Draws the track over the whole range, then the value arc from origin to the value, then strokes
// the track outline. All three use a square at the body's top-left whose side is the body's width.
void KnobLaf::drawRing (juce::Graphics& g, const Knob& knob, float start, float end, float origin, float valueAngle,
                        juce::Colour ringColour, bool hovered)
{
    const auto& body = geometry.body;
    const juce::Rectangle<float> ringArea (body.getX(), body.getY(), body.getWidth(), body.getWidth());
    // With ringProportion 0.12 the segments keep the outer 12 percent of the radius, which is 7.56
    // pixels for the 126-pixel body.
    const auto innerProportion = 1.0f - knob.ringProportion;
    const auto enabled = knob.isEnabled();

    juce::Path track;
    track.addPieSegment (ringArea, start, end, innerProportion);
    g.setColour (trackColour);
    g.fillPath (track);

    juce::Path arc;
    arc.addPieSegment (ringArea, origin, valueAngle, innerProportion);
    g.setColour (enabled ? ringColour : disabledArcColour);
    g.fillPath (arc);

    // The outline is 0.3 wide when disabled, 1.7 while hovered and 1.2 otherwise; hovered is
    // already false for a disabled knob.
    const auto thickness = ! enabled ? 0.3f : (hovered ? 1.7f : 1.2f);
    g.setColour (enabled ? knob.findColour (juce::Slider::rotarySliderOutlineColourId) : disabledOutlineColour);
    g.strokePath (track, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}
} // namespace qvf
