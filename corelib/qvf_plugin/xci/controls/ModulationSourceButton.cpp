/*
 * Paints the source button: the toggle state swaps the source colour and a fixed dark colour
 * between the face and the text and border. The border is 1 pixel and the label is centred at
 * fontHeight; highlight and pressed states change nothing.
 */
#include "qvf_plugin/xci/controls/ModulationSourceButton.h"

namespace qvf
{
ModulationSourceButton::ModulationSourceButton() : juce::Button ({})
{
}

ModulationSourceButton::~ModulationSourceButton() = default;

void ModulationSourceButton::paintButton (juce::Graphics& g, bool, bool)
{
    const bool on = getToggleState();
    const auto background = on ? colour : juce::Colour (darkColour);
    const auto foreground = on ? juce::Colour (darkColour) : colour;
    const auto area = getLocalBounds();

    g.fillAll (background);
    g.setColour (foreground);
    g.drawRect (area, 1);
    g.setFont (fontHeight);
    g.drawText (label, area, juce::Justification::centred, false);
}
} // namespace qvf
