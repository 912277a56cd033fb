#include "qvf_plugin/xci/widgets/XmlPanel.h"

namespace qvf::qvf
{
const juce::Colour XmlPanel::upperRuleColour (0x4c000000);
const juce::Colour XmlPanel::lowerRuleColour (0x4c888888);

XmlPanel::XmlPanel (ObjConfig& config)
    : XmlComponentInterface (config)
{
}

XmlPanel::~XmlPanel() = default;

void XmlPanel::configure()
{
    containerOnly = (bool) definition.getAttribute (containerOnlyAttribute);
    topLineOnly = (bool) definition.getAttribute (topLineOnlyAttribute);
    repaint();
}

void XmlPanel::paint (juce::Graphics& g)
{
    if (containerOnly || ! topLineOnly)
        return;

    const auto right = (float) getWidth();
    g.setColour (upperRuleColour);
    g.drawLine (ruleStartX, 0.5f, right, 0.5f, 1.0f);
    g.setColour (lowerRuleColour);
    g.drawLine (ruleStartX, 1.5f, right, 1.5f, 1.0f);
}
} // namespace qvf::qvf
