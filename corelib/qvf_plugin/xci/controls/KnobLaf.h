#pragma once

#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf
{
class Knob;

/** The look of a Knob: a dark body with cast shadow, highlight, shaded cap and pointer, a scale of
    21 ticks, an optional grip edge and a value ring. Geometry and paths depend only on the knob's
    size: they are rebuilt when the size changes and reused otherwise. One instance per knob,
    owned by it (never shared, never on JUCE's shutdown list). Message thread. */
class KnobLaf : public LookAndFeelQV
{
public:
    KnobLaf();
    ~KnobLaf() override;

    /** Draws a Knob; draws nothing for any other slider. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    const juce::Colour pointerColour { 0xffd3d3d3 };

private:
    struct Geometry
    {
        juce::Rectangle<float> square, body, inner;
        juce::Point<float> centre;
        float unit = 0.0f, lineWidth = 0.0f, pointerWidth = 0.0f, innerRadius = 0.0f;
        juce::Path shadow, grip, highlight;
        juce::ColourGradient highlightGradient;
    };

    void rebuild (const Knob& knob, juce::Rectangle<float> square);
    void drawScale (juce::Graphics& g, const Knob& knob, float start, float end, float valueAngle, juce::Colour ringColour);
    void drawBody (juce::Graphics& g, const Knob& knob);
    void drawCap (juce::Graphics& g, juce::Colour bodyColour);
    void drawRing (juce::Graphics& g, const Knob& knob, float start, float end, float origin, float valueAngle,
                   juce::Colour ringColour, bool hovered);

    float keyWidth = -1.0f, keyHeight = -1.0f;
    Geometry geometry;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KnobLaf)
};
} // namespace qvf
