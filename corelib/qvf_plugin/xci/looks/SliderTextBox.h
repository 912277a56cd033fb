#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** Builds the text box a slider asks its look-and-feel for: a SliderLabelCompVerticalBar for style
    LinearBarVertical, else a LookAndFeelQV::SliderLabelComp; centred, in the framework's colours
    and font. The caller (the slider) owns the result. Message thread. */
juce::Label* makeSliderTextBox (juce::Slider& slider);
} // namespace qvf
