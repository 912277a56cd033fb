/*
 * Sets up the ring's own look and rotary style, and limits its hit area to one side quarter.
 */
#include "qvf_plugin/xci/controls/SliderModulationRing.h"

namespace qvf
{
SliderModulationRing::SliderModulationRing (juce::Slider* owner) : ownerSlider (owner)
{
    setLookAndFeel (&ringLaf);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

SliderModulationRing::~SliderModulationRing()
{
    // Detaches ringLaf, a member destroyed only after this body runs.
    setLookAndFeel (nullptr);
}

bool SliderModulationRing::hitTest (int x, int)
{
    const int w = getWidth();
    return ringNumber == 1 ? x < w / 4 : x > 3 * w / 4;
}
} // namespace qvf
