/*
 * Builds the effect selector's buttons, one per added option, and lays them side by side. Each
 * button paints its caption with a dot under it, and the dot's colour marks the selected option.
 */
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"

using EffectSelector = PanoWranglerFxPanel::EffectSelector;

EffectSelector::SelectionButton::SelectionButton (EffectSelector& selectorToUse, const juce::String& captionText, int optionValue)
    : juce::Button (captionText),
      value (optionValue),
      selector (selectorToUse)
{
}

EffectSelector::SelectionButton::~SelectionButton() = default;

void EffectSelector::SelectionButton::clicked()
{
    // A click on the selected button selects it again and tells the owner again.
    selector.selectValue (juce::var (value), true);
}

juce::Colour EffectSelector::SelectionButton::dotColour (bool highlighted) const
{
    // Compares the selector's selectedIndex with this button's value. The panel adds the values 0
    // to 3 in order, so index and value match.
    if (selector.selectedIndex == value)
        return juce::Colours::white;

    // A hovered button that is not selected shows black when toggled on and the hover grey
    // otherwise.
    if (highlighted)
        return getToggleState() ? juce::Colours::black : juce::Colour (hoverDotColour);

    return juce::Colours::black;
}

void EffectSelector::SelectionButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (juce::Colour (shouldDrawButtonAsHighlighted ? highlightedTextColour : textColour));
    g.setFont (fonts->regularFont (textHeight));
    g.drawText (getName(), getLocalBounds(), juce::Justification::centredTop, true);

    g.setColour (dotColour (shouldDrawButtonAsHighlighted));
    // The dot is centred across the button, with its top 9 units above the bottom edge.
    g.fillEllipse ((float) getWidth() * 0.5f - dotSize * 0.5f, (float) getHeight() - dotBottomOffset, dotSize, dotSize);
}

EffectSelector::EffectSelector() = default;

EffectSelector::~EffectSelector()
{
    while (! buttons.isEmpty())
        buttons.removeLast();
}

int EffectSelector::addSelectionButton (const juce::String& captionText, int value)
{
    addOption (captionText, juce::var (value));

    auto* button = new SelectionButton (*this, captionText, value);
    addAndMakeVisible (button, -1);
    buttons.add (button);
    return buttons.size() - 1;
}

void EffectSelector::resized()
{
    if (buttons.isEmpty())
        return;

    // This is integer division: 290 pixels over 4 buttons gives 72 each and leaves 2 pixels empty
    // at the right.
    const auto width = getWidth() / buttons.size();

    for (int i = 0; i < buttons.size(); ++i)
        buttons.getUnchecked (i)->setBounds (i * width, 0, width, getHeight());
}
