/*
 * Gives the framework multi-channel meter the product's readout, bars and layout. The constructor
 * hands the base a MeterPeakValue, and createMeter supplies FlexibleMeter bars. getBar and
 * getReadout cast the base's objects back to those types, so they rely on the base holding what
 * was made here.
 */
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"

XmlMeterFlexMultiChannel::XmlMeterFlexMultiChannel (qvf::ObjConfig& context)
    : qvf::qvf::XmlMeterFlexMultiChannel (context, std::make_unique<MeterPeakValue>())
{
}

XmlMeterFlexMultiChannel::~XmlMeterFlexMultiChannel() = default;

FlexibleMeter& XmlMeterFlexMultiChannel::getBar (int index) const
{
    return static_cast<FlexibleMeter&> (getMeter (index));
}

MeterPeakValue& XmlMeterFlexMultiChannel::getReadout() noexcept
{
    return static_cast<MeterPeakValue&> (qvf::qvf::XmlMeterFlexMultiChannel::getReadout());
}

std::unique_ptr<qvf::qvf::FlexibleMeter> XmlMeterFlexMultiChannel::createMeter()
{
    return std::make_unique<FlexibleMeter>();
}

void XmlMeterFlexMultiChannel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto r = juce::jmin (h, readoutHeight);
    getReadout().setBounds (0, 0, w, r);

    // Stops the division below from dividing by zero.
    if (getNumBars() == 0)
        return;

    const auto pool = juce::jmax (0, w - horizontalMargins);
    // Width 210 with three bars gives pool 200 and d 66, so the bars sit at x 6, 72 and 138, each
    // 65 wide with a 1-unit gap.
    const auto d = pool / getNumBars();
    const auto barHeight = juce::jmax (0, h - r);

    for (int i = 0; i < getNumBars(); ++i)
        getBar (i).setBounds (leftMargin + i * d, r, juce::jmax (0, d - 1), barHeight);
}
