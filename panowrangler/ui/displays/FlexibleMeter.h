#pragma once

#include "panowrangler/ui/displays/MeterPeakValue.h"

#include "qvf_plugin/xci/displays/FlexibleMeter.h"

/** One channel's bar of the product's level meter: the framework's segment bar with one segment
    per decibel all the way down, orange to -9 dB and blue below, red at the top; its own readout,
    when it has no shared one, in the product's grey.

    Message thread only. */
class FlexibleMeter : public qvf::qvf::FlexibleMeter
{
public:
    static const juce::Colour upperSegmentColour;
    static const juce::Colour lowerSegmentColour;

    FlexibleMeter();
    ~FlexibleMeter() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexibleMeter)
};
