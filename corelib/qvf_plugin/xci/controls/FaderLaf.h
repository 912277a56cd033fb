#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace qvf
{
/** The look of a Fader: a console-style channel fader with a narrow track filled from the cap
    down, tick stubs on both sides, a line at the default value and a shaded cap with grip bars.
    Geometry is cached and rebuilt when the size or the value changes. Everything it does not draw
    is JUCE's version-1 look; its text box is the framework's. One per fader, owned by it; it draws
    only Fader sliders. Message thread. */
class FaderLaf : public juce::LookAndFeel_V1
{
public:
    static constexpr int tickCount = 11;

    FaderLaf();
    ~FaderLaf() override;

    void drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                           juce::Slider& slider) override;

    juce::Label* createSliderTextBox (juce::Slider& slider) override;

    /** The version-1 look's soft shadow around the whole slider, left out where the slider is too
        small for JUCE's blur, which writes past an image 2 pixels or less across. */
    juce::ImageEffectFilter* getSliderEffect (juce::Slider& slider) override;

    /** The size-dependent geometry, for a rectangle (x, y, w, h) with W = w - 16, H = h - 8. */
    struct SizeGeometry
    {
        juce::Rectangle<int> bounds;
        juce::Rectangle<float> inner, track;
        juce::Path trackPath;
        float capHeight = 0.0f, travel = 0.0f, gripStep = 0.0f;
        std::array<float, tickCount> ticks {};
        int gripCount = 0;
        juce::Rectangle<float> gripBar; // its y is set per bar
    };

    /** The value-dependent geometry. */
    struct ValueGeometry
    {
        juce::Rectangle<float> cap, value;
        juce::Path capPath, valuePath;
        juce::ColourGradient capGradient;
    };

    const SizeGeometry& getSizeGeometry() const noexcept { return sizeGeometry; }
    const ValueGeometry& getValueGeometry() const noexcept { return valueGeometry; }

private:
    class SliderShadow : public juce::DropShadowEffect
    {
    public:
        SliderShadow();
        void applyEffect (juce::Image& image, juce::Graphics& g, float scaleFactor, float alpha) override;
    };

    void rebuildForSize (int x, int y, int width, int height);
    void rebuildForValue (float v, juce::Colour capColour);

    int lastWidth = -1, lastHeight = -1;
    double lastProportion = -1.0;
    SizeGeometry sizeGeometry;
    ValueGeometry valueGeometry;
    SliderShadow sliderShadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FaderLaf)
};
} // namespace qvf
