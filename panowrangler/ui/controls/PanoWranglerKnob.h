#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/controls/Knob.h"

/** The product's rotary knob, which is its own look-and-feel: a soft drop shadow, a notched grey
    face that turns with the value, a ring and cap in `colour`, tick marks over the rotary range
    (the middle one heavier when the slider's midpoint flag is set), a white pointer, and up to
    three small texts at the two ends and above the middle of the range.

    Mouse handling, value text and the drag pop-up are the framework slider's. Owners write the
    four public appearance fields after construction; a change shows at the next repaint.

    Message thread only. */
class PanoWranglerKnob : public qvf::Knob,
                         public juce::LookAndFeel_V4
{
public:
    /** The knob's square keeps this margin inside the area it is given. */
    static constexpr int margin = 13;
    static constexpr float textHeight = 11.0f;
    static constexpr float textBoxWidth = 40.0f;
    static constexpr float textBoxHeight = 12.0f;
    static constexpr int numTeeth = 14;

    static const juce::Colour defaultColour;
    static const juce::Colour shadowColour;
    static const juce::Colour faceTopColour;
    static const juce::Colour faceBottomColour;
    static const juce::Colour tickColour;
    static const juce::Colour textColour;

    PanoWranglerKnob();
    ~PanoWranglerKnob() override;

    /** Draws the knob into the area (x, y, width, height) at sliderPos, 0 to 1 of the arc from
        rotaryStartAngle to rotaryEndAngle (radians, 0 at twelve o'clock, clockwise). The texts,
        colour and midpoint flag come from this knob, not from the slider argument. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** Fills one disc of the knob: the box shrunk around its centre to proportion of its width,
        in a vertical gradient from top to bottom (flat when they are equal), over a soft shadow
        below it when asked. */
    void drawDisc (float proportion, juce::Graphics& g, const juce::Rectangle<float>& box,
                   const juce::Colour& top, const juce::Colour& bottom, bool withShadow);

    /** Number of tick intervals for a knob square of the given size: the even number nearest
        below size / 3 rounded. */
    static int tickIntervals (float size);

    /** The side of the knob's square in an area of the given size. */
    static float knobSize (int width, int height);

    juce::String leftLabel;
    juce::String rightLabel;
    juce::String midPointLabel;
    juce::Colour colour = defaultColour;

private:
    juce::SharedResourcePointer<SharedFonts> fonts;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWranglerKnob)
};
