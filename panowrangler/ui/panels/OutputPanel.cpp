/*
 * Paints a caption strip and has no children or settings to set up, so configure is empty.
 */
#include "panowrangler/ui/panels/OutputPanel.h"

#include "panowrangler/ui/theme/PanoWranglerColours.h"

const juce::Colour OutputPanel::captionColour (PanoWranglerColours::caption);

OutputPanel::OutputPanel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

OutputPanel::~OutputPanel() = default;

void OutputPanel::configure() {}

juce::Rectangle<int> OutputPanel::getCaptionArea() const
{
    // Height 40 gives y 13, so the 14-row box spans rows 13 to 27 around row 20.
    return { 10, getHeight() / 2 - 7, 100, 14 };
}

void OutputPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    g.fillRect (0, getHeight() - 1, getWidth(), 1);

    g.setFont (fonts->regularFont (captionHeight));
    g.setColour (captionColour);
    g.drawText ("OUTPUT", getCaptionArea(), juce::Justification::left, true);
}
