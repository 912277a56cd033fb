/*
 * Shows one FlexibleMeter per channel of a named stream, under a shared peak readout.
 * processStreamBlock rebuilds the bars whenever a block's channel count differs from the bar
 * count, then hands each bar its channel's magnitude. The bars repaint on their own timers.
 * resized puts the readout on top and splits the remaining width among the bars.
 */
#include "displays/XmlMeterFlexMultiChannel.h"

namespace
{
const juce::String streamAttribute ("stream");
const juce::String borderAttribute ("border");
} // namespace

XmlMeterFlexMultiChannel::XmlMeterFlexMultiChannel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
    addAndMakeVisible (readout);
}

XmlMeterFlexMultiChannel::~XmlMeterFlexMultiChannel()
{
    bars.clear();
}

void XmlMeterFlexMultiChannel::configure()
{
    const auto streamName = definition.getAttribute (streamAttribute).toString();

    if (config.streamListenerManager != nullptr && streamName.isNotEmpty())
        config.streamListenerManager->addListener (streamName, this);

    border = (bool) definition.getAttribute (borderAttribute);
}

void XmlMeterFlexMultiChannel::processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double)
{
    // The first block always rebuilds, since the bars start empty; a block with 0 channels removes
    // every bar.
    if (block.getNumChannels() != bars.size())
        setNumChannels (block.getNumChannels());

    for (int channel = 0; channel < bars.size(); ++channel)
        bars[channel]->setLatestPeak (block.getMagnitude (channel, 0, block.getNumSamples()));
}

void XmlMeterFlexMultiChannel::setNumChannels (int count)
{
    while (! bars.isEmpty())
        bars.removeLast();

    for (int i = 0; i < count; ++i)
    {
        auto* bar = bars.add (std::make_unique<FlexibleMeter>());
        bar->setBorder (border);
        bar->setReadout (&readout);
        bar->resized();
        addAndMakeVisible (bar);
    }

    resized();
}

void XmlMeterFlexMultiChannel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    // The readout takes at most 20 units of height, or the whole height of a shorter component.
    const auto r = juce::jmin (h, readoutHeight);
    readout.setBounds (0, 0, w, r);

    if (bars.isEmpty())
        return;

    const auto pool = juce::jmax (0, w - 10);
    // The width less 10 is split evenly. Two bars in a 110-wide component get 50 each: they sit at
    // x 6 and 56, each 49 wide, leaving a 1-unit gap.
    const auto d = pool / bars.size();
    const auto barHeight = juce::jmax (0, h - r);

    for (int i = 0; i < bars.size(); ++i)
        bars[i]->setBounds (leftMargin + i * d, r, juce::jmax (0, d - 1), barHeight);
}
