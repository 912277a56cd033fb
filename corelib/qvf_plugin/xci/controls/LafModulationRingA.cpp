/*
 * Draws a modulation ring around a knob: a ring over the whole rotary range and, in the source's
 * colour, the span from the knob's pointer angle to where the modulation depth takes it. The
 * ring's own slider value gives the depth, and the owner slider's value gives the pointer. Ring
 * number 1 sits inset inside ring 2. Rings with no source, and sliders of any other type, draw
 * nothing; a cleared source or a disabled ring is drawn in the inactive colour with a thin
 * outline.
 */
#include "qvf_plugin/xci/controls/LafModulationRingA.h"

#include "qvf_plugin/xci/controls/SliderModulationRing.h"

namespace qvf
{
LafModulationRingA::LafModulationRingA() : LookAndFeelQV (OwnedByWidget {})
{
}

LafModulationRingA::~LafModulationRingA() = default;

void LafModulationRingA::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                           float sliderPosProportional, float rotaryStartAngle,
                                           float rotaryEndAngle, juce::Slider& slider)
{
    const auto* ring = dynamic_cast<const SliderModulationRing*> (&slider);

    if (ring == nullptr || ring->sourceName.isEmpty())
        return;

    const float start = rotaryStartAngle, end = rotaryEndAngle, range = end - start;
    auto* owner = ring->ownerSlider.getComponent();
    // The owner's value as a proportion of its range; it is 0 when the owner is gone, which puts
    // the pointer at the start.
    const float knobProportion = owner != nullptr ? (float) owner->valueToProportionOfLength (owner->getValue()) : 0.0f;

    // The ring's value (-1 to 1) is the depth: the span covers depth times the whole rotary range
    // from the knob's pointer, in either direction, and stops at the ends of the range.
    const float knobAngle = start + knobProportion * range;
    // Example: with angles -2.5 to 2.5, a knob at 0.5 gives knobAngle 0. A ring position of 0.8
    // means depth 0.6, so the target is 0 + 0.6 × 5 = 3, clamped to 2.5; position 0.5 is zero
    // depth.
    const float targetAngle = juce::jmax (start, juce::jmin (end, knobAngle + (2.0f * sliderPosProportional - 1.0f) * range));

    // Ring 1 is 3 pixels smaller so it sits inside ring 2 around the same centre; width and height
    // are halved with integer division.
    const int radius = juce::jmin (width / 2, height / 2) - (ring->ringNumber == 1 ? innerRingInset : 0);
    const juce::Point<float> centre ((float) x + 0.5f * (float) width, (float) y + 0.5f * (float) height);
    const auto square = juce::Rectangle<float> ((float) (2 * radius), (float) (2 * radius)).withCentre (centre);

    const bool active = ring->isEnabled() && ring->sourceName != SliderModulationRing::clearSource;
    // Emphasis comes from the highlighted flag or from hover or drag on an enabled ring.
    const bool emphasised = ring->highlighted || (ring->isMouseOverOrDragging() && ring->isEnabled());

    juce::Path whole;
    whole.addPieSegment (square, start, end, innerProportion);
    g.setColour (juce::Colour (backgroundColour));
    g.fillPath (whole);

    // At zero depth, or when clamping lands exactly on the knob angle, no span is drawn.
    if (targetAngle != knobAngle)
    {
        juce::Path span;
        span.addPieSegment (square, knobAngle, targetAngle, innerProportion);
        g.setColour (active ? ring->sourceColour.withAlpha (emphasised ? emphasisedAlpha : plainAlpha)
                            : juce::Colour (inactiveColour));
        g.fillPath (span);
    }

    // An active ring without emphasis gets no outline, an emphasised one gets a 1-pixel outline,
    // and an inactive one always gets 0.3.
    const float outlineWidth = ! active ? inactiveOutlineWidth : emphasised ? emphasisedOutlineWidth
                                                                            : 0.0f;

    if (outlineWidth > 0.0f)
    {
        whole.closeSubPath();
        g.setColour (juce::Colour (active ? activeOutlineColour : inactiveColour));
        g.strokePath (whole, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}
} // namespace qvf
