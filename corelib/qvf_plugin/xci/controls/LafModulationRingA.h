#pragma once

#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf
{
/** The look of a SliderModulationRing: a thin ring around the knob it surrounds, grey over the
    whole rotary range and coloured in the source's colour from the knob's pointer over the
    modulated span. One instance per ring, held by value in it (never shared, never on JUCE's
    shutdown list). Message thread. */
class LafModulationRingA : public LookAndFeelQV
{
public:
    /** Inset of ring 1 inside ring 2, in pixels. */
    static constexpr int innerRingInset = 3;
    /** Inner circle of every pie segment: the ring is a tenth of its radius thick. */
    static constexpr float innerProportion = 0.9f;

    static constexpr juce::uint32 backgroundColour = 0xff303030;
    static constexpr juce::uint32 inactiveColour = 0x80808080;
    static constexpr juce::uint32 activeOutlineColour = 0x80101010;
    static constexpr float emphasisedAlpha = 1.0f;
    static constexpr float plainAlpha = 0.6f;
    static constexpr float emphasisedOutlineWidth = 1.0f;
    static constexpr float inactiveOutlineWidth = 0.3f;

    LafModulationRingA();
    ~LafModulationRingA() override;

    /** Draws a SliderModulationRing that has a source; draws nothing for any other slider. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LafModulationRingA)
};
} // namespace qvf
