/*
 * Gives the framework meter bar the product's colours, accent above and blue below, with 1 dB
 * coarse steps, and turns its own readout grey.
 */
#include "panowrangler/ui/displays/FlexibleMeter.h"

#include "panowrangler/ui/theme/PanoWranglerColours.h"

const juce::Colour FlexibleMeter::upperSegmentColour (PanoWranglerColours::accent);
const juce::Colour FlexibleMeter::lowerSegmentColour (0xff16b1ff);

FlexibleMeter::FlexibleMeter()
{
    Scale meterScale;
    meterScale.upperColour = upperSegmentColour;
    meterScale.lowerColour = lowerSegmentColour;
    meterScale.coarseStepDb = 1;
    setScale (meterScale);
    // The readout keeps the font it already has; only its colour changes.
    getOwnReadout().setLook (MeterPeakValue::textColour, getOwnReadout().getFont());
}

FlexibleMeter::~FlexibleMeter() = default;
