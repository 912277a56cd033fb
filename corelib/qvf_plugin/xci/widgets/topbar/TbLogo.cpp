#include "qvf_plugin/xci/widgets/topbar/TbLogo.h"

#include "qvf_core/ProductIdentity.h"
#include "qvf_plugin/xci/widgets/topbar/XmlTopBar.h"

namespace qvf::qvf
{
TbLogo::TbLogo (XmlTopBar* bar)
    : TbItem (bar, slotIndex, "Logo", nullptr)
{
}

TbLogo::~TbLogo() = default;

juce::String TbLogo::getLogoText()
{
    const auto& identity = getProductIdentity();
    return identity.makerTradingName + " | " + identity.maker.removeCharacters (" ");
}

void TbLogo::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = paintBackground (g);
    g.setColour (topBar->getTextColour());
    g.drawText (getLogoText(), area, juce::Justification::centred, false);
}
} // namespace qvf::qvf
