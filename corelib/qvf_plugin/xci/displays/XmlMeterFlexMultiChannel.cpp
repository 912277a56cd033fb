#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"

namespace qvf::qvf
{
XmlMeterFlexMultiChannel::XmlMeterFlexMultiChannel (ObjConfig& context)
    : XmlMeterFlexMultiChannel (context, std::make_unique<MeterPeakValue>())
{
}

XmlMeterFlexMultiChannel::XmlMeterFlexMultiChannel (ObjConfig& context, std::unique_ptr<MeterPeakValue> sharedReadout)
    : XmlComponentInterface (context),
      readout (std::move (sharedReadout))
{
    jassert (readout != nullptr); // the meters all feed it
    addAndMakeVisible (*readout);
}

std::unique_ptr<FlexibleMeter> XmlMeterFlexMultiChannel::createMeter()
{
    return std::make_unique<FlexibleMeter>();
}

XmlMeterFlexMultiChannel::~XmlMeterFlexMultiChannel() = default;

void XmlMeterFlexMultiChannel::configure()
{
    const auto newStreamName = definition.getAttribute (streamAttribute).toString();

    if (config.streamListenerManager != nullptr && newStreamName != streamName)
    {
        // Two streams feeding one set of meters would show neither: leave the old one first.
        config.streamListenerManager->removeListener (this);
        config.streamListenerManager->addListener (newStreamName, this);
    }

    streamName = newStreamName;
    border = (bool) definition.getAttribute (borderAttribute);
}

void XmlMeterFlexMultiChannel::processStreamBlock (const juce::String&, const juce::AudioBuffer<float>& block, double)
{
    if (block.getNumChannels() != meters.size())
        setNumChannels (block.getNumChannels());

    // A block of no samples (a host passing on parameter changes only) carries no level: the bars
    // keep following the audio around it instead of dropping to nothing between two blocks.
    if (block.getNumSamples() == 0)
        return;

    for (int channel = 0; channel < meters.size(); ++channel)
        meters[channel]->addBlockPeak (block.hasBeenCleared() ? 0.0f
                                                              : block.getMagnitude (channel, 0, block.getNumSamples()));
}

void XmlMeterFlexMultiChannel::setNumChannels (int count)
{
    meters.clear();

    for (int i = 0; i < count; ++i)
    {
        auto* meter = meters.add (createMeter());
        meter->setBorder (border);
        meter->setReadout (readout.get());
        meter->resized();
        addAndMakeVisible (meter);
    }

    resized();
}

void XmlMeterFlexMultiChannel::resized()
{
    if (meters.isEmpty())
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    const auto columnWidth = w / meters.size();

    for (int i = 0; i < meters.size(); ++i)
        meters[i]->setBounds (1 + i * columnWidth, 0, juce::jmax (0, columnWidth - 1), juce::jmax (0, h - readoutHeight));

    readout->setBounds (0, h - readoutHeight, w, readoutHeight);
}
} // namespace qvf::qvf
