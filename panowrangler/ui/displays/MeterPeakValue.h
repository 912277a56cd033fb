#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include "qvf_plugin/xci/displays/MeterPeakValue.h"

/** The peak readout of the product's level meter: the framework readout (held peak, shared
    hold, text in decibels, red above a linear 0.999) in the product's grey (0xff767676) and its
    regular typeface at 12.

    Message thread only. */
class MeterPeakValue : public qvf::qvf::MeterPeakValue
{
public:
    static const juce::Colour textColour;

    MeterPeakValue();
    ~MeterPeakValue() override;

private:
    juce::SharedResourcePointer<SharedFonts> typefaces;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPeakValue)
};
