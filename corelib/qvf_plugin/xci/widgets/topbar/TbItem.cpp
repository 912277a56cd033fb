/*
 * Base top-bar button. The constructor stores the bar's colours, the default font and the click
 * action. paintButton fills the item through paintBackground and draws its text in the colour that
 * getDrawingColour picks. Subclasses reuse those two protected helpers to paint their own content.
 */
#include "qvf_plugin/xci/widgets/topbar/TbItem.h"

#include "qvf_plugin/xci/looks/LookAndFeelQV.h"

namespace qvf::qvf
{
const juce::Colour TbItem::fillColour { 0xff2b2b2b };

TbItem::TbItem (TbColours barColours, int slotIndex, const juce::String& buttonText, ClickAction clickAction)
    : juce::Button (buttonText),
      colours (barColours),
      font (LookAndFeelQV::getDefaultFont (0.0f)),
      action (std::move (clickAction)),
      slot (slotIndex)
{
    setButtonText (buttonText);
    // A click leaves the keyboard focus where it was: Return must not repeat it.
    setMouseClickGrabsKeyboardFocus (false);
}

TbItem::~TbItem() = default;

// Logo and name items pass a null action, so their clicks end here.
void TbItem::clicked (const juce::ModifierKeys& modifiers)
{
    if (action != nullptr)
        action (modifiers);
}

juce::Rectangle<int> TbItem::paintBackground (juce::Graphics& g)
{
    g.fillAll (fillColour);
    g.setFont (font);
    return getLocalBounds().reduced (inset);
}

juce::Colour TbItem::getDrawingColour (bool highlighted) const
{
    const auto colour = highlighted ? colours.highlight : colours.text;
    // Emphasis scales whichever colour was picked, so an emphasised item also brightens under the
    // mouse.
    return emphasised ? colour.withMultipliedBrightness (1.5f) : colour;
}

void TbItem::paintButton (juce::Graphics& g, bool highlighted, bool)
{
    const auto area = paintBackground (g);
    g.setColour (getDrawingColour (highlighted));
    g.drawText (getButtonText(), area, juce::Justification::centred, false);
}
} // namespace qvf::qvf
