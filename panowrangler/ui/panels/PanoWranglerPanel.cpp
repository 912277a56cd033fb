#include "panowrangler/ui/panels/PanoWranglerPanel.h"

PanoWranglerPanel::PanoWranglerPanel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

PanoWranglerPanel::~PanoWranglerPanel() = default;

void PanoWranglerPanel::configure()
{
    // The builder applies "visible" afterwards, so a hidden element stays hidden.
    setVisible (true);
}

void PanoWranglerPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}
