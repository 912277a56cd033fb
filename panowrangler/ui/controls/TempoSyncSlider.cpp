#include "panowrangler/ui/controls/TempoSyncSlider.h"

#include "qvf_dsp/TempoSyncDivision.h"

#include <cmath>

juce::String TempoSyncSlider::getTextFromValue (double value)
{
    // A non-finite value (an inert knob) names the first row rather than converting undefined.
    const auto index = std::isfinite (value) ? (int) juce::jlimit (-1.0e6, 1.0e6, value) : 0;
    return qvf::TempoSyncDivision::get (index).name;
}
