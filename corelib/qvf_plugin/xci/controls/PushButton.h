#pragma once

#include "qvf_plugin/xci/controls/DelayedCallbacks.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The framework's drawn push button: one of eight outline shapes with a dark glossy face, an
    optional LED (an oval lamp at the left or a bar along the top) lit by the toggle state or
    `ledLit`, a soft glow while lit, and a label of one or two lines (a space splits it; an
    underscore shows as a space). Its owner sets `style` and then calls resized(). It schedules
    its owner's deferred work through DelayedCallbacks. Message thread. */
class PushButton : public juce::Button,
                   public DelayedCallbacks
{
public:
    enum Shape
    {
        rectangle = 0,
        roundedRectangle = 1,
        triangleLeft = 2,
        triangleRight = 3,
        tagLeft = 4,
        tagRight = 5,
        curvedTagLeft = 6,
        curvedTagRight = 7
    };

    enum LedStyle
    {
        noLed = 0,
        ovalLed = 1,
        barLed = 2,
        textLed = 3 // no lamp: the label itself lights in the LED colour
    };

    /** Colours, shape, font and LED style; plain data set by the owner. */
    struct Style
    {
        Style();

        juce::Colour highlightTextColour;
        juce::Colour textColour;
        juce::Colour outlineColour { juce::Colours::black };
        juce::Colour faceColour = juce::Colours::darkgrey.withMultipliedBrightness (0.5f);
        juce::Colour ledColour { juce::Colours::yellow };
        int shape = roundedRectangle;
        juce::Font font;
        int ledStyle = barLed;
    };

    PushButton();
    ~PushButton() override;

    /** Rebuilds paths, areas and gradients from the size, the shape and the LED style. A button
        2 pixels or less wide or high keeps its previous geometry. */
    void resized() override;

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Draws the button text in the current colour within `area`. */
    virtual void drawButtonLabel (juce::Graphics& g, juce::Rectangle<float> area);

    Style style;
    juce::Path ledPath, outlinePath, shinePath, facePath;
    juce::Rectangle<float> bounds, contentArea;
    juce::ColourGradient normalGradient, pressedGradient;
    float aspect = 1.0f;

    /** Lights the LED whatever the toggle state; the owner repaints after changing it. */
    bool ledLit = false;

private:
    void buildOutline (float w, float h);
    void buildLed (float w, float h);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PushButton)
};
} // namespace qvf
