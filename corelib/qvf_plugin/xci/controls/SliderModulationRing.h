#pragma once

#include "qvf_plugin/xci/controls/LafModulationRingA.h"

namespace qvf
{
/** A modulation ring: a rotary slider from -1 to 1 laid over a knob, whose value is how far a
    modulation source moves the knob's value. It draws itself (through its own LafModulationRingA)
    as a thin ring around the knob, coloured over the modulated span; ring 1 lies 3 pixels inside
    ring 2. It answers clicks only in its own quarter (ring 1 the left, the other ring the right),
    so the knob beneath keeps the middle.

    Created and owned by the XML slider widget, which sets the source, the ring number and the
    range. Message thread. */
class SliderModulationRing : public juce::Slider
{
public:
    /** The source name that stands for no source at all. */
    static constexpr const char* clearSource = "CLEAR";

    /** A ring around owner (not owned; may be null), drawn by its own look, rotary vertical drag,
        without a text box. */
    explicit SliderModulationRing (juce::Slider* owner);
    ~SliderModulationRing() override;

    /** Ring 1: x below a quarter of the width; any other ring: x beyond three quarters. */
    bool hitTest (int x, int y) override;

    juce::Colour sourceColour { 0xffff0000 };
    bool highlighted = false;
    int ringNumber = 1;
    juce::Component::SafePointer<juce::Slider> ownerSlider;
    LafModulationRingA ringLaf;
    juce::String sourceName; // empty: no source, nothing drawn

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderModulationRing)
};
} // namespace qvf
