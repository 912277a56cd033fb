/*
 * Draws the fixed publisher-and-maker line in slot 0 on the shared item background; it has no
 * click action and ignores highlight.
 */
#include "qvf_plugin/xci/widgets/topbar/TbLogo.h"

#include "qvf_core/ProductIdentity.h"

namespace qvf::qvf
{
TbLogo::TbLogo (TbColours barColours)
    : TbItem (barColours, slotIndex, "Logo", nullptr)
{
}

TbLogo::~TbLogo() = default;

juce::String TbLogo::getLogoText()
{
    const auto& identity = getProductIdentity();
    // Spaces are stripped from the maker only, so a maker "Foo Bar" shows as "FooBar".
    return identity.makerTradingName + " | " + identity.maker.removeCharacters (" ");
}

void TbLogo::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = paintBackground (g);
    g.setColour (colours.text);
    g.drawText (getLogoText(), area, juce::Justification::centred, false);
}
} // namespace qvf::qvf
