#include "panowrangler/ui/displays/FlexibleMeter.h"

#include "panowrangler/ui/theme/PanoWranglerColours.h"

const juce::Colour FlexibleMeter::upperSegmentColour (PanoWranglerColours::accent);
const juce::Colour FlexibleMeter::lowerSegmentColour (0xff16b1ff);

FlexibleMeter::FlexibleMeter()
{
    Scale scale;
    scale.upperColour = upperSegmentColour;
    scale.lowerColour = lowerSegmentColour;
    scale.coarseStepDb = 1;
    setScale (scale);
    getOwnReadout().setLook (MeterPeakValue::textColour, getOwnReadout().getFont());
}

FlexibleMeter::~FlexibleMeter() = default;
