/*
 * Creates and installs the knob's own KnobLaf with rotary drag style, and uninstalls it before
 * destroying it.
 */
#include "qvf_plugin/xci/controls/Knob.h"

namespace qvf
{
Knob::Knob() : knobLaf (std::make_unique<KnobLaf>())
{
    setLookAndFeel (knobLaf.get());
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
}

Knob::~Knob()
{
    setLookAndFeel (nullptr);
    knobLaf.reset();
}
} // namespace qvf
