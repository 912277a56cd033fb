#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The text box of sliders of style LinearBarVertical: its text and outline brighten while the
    mouse is over it and dim when it leaves (the initial colours do not come back). Wheel movements
    over it are swallowed. Created by makeSliderTextBox; the slider owns it. Message thread. */
class SliderLabelCompVerticalBar : public juce::Label
{
public:
    SliderLabelCompVerticalBar();
    ~SliderLabelCompVerticalBar() override;

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderLabelCompVerticalBar)
};
} // namespace qvf
