#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The toggle button of a modulation source: a filled rectangle with the source's name in the
    source's colour; on, the face takes the colour and the text goes dark. Owned by the modulation
    source widget, which sets label and colour. Message thread. */
class ModulationSourceButton : public juce::Button
{
public:
    static constexpr juce::uint32 darkColour = 0xff101010;
    static constexpr float fontHeight = 10.0f;

    ModulationSourceButton();
    ~ModulationSourceButton() override;

    void paintButton (juce::Graphics& g, bool isHighlighted, bool isDown) override;

    juce::String label;
    juce::Colour colour { 0x00000000 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModulationSourceButton)
};
} // namespace qvf
