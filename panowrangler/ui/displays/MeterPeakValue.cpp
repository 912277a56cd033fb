/*
 * Restyles the framework peak readout once, at construction, in the product's grey and regular
 * typeface.
 */
#include "panowrangler/ui/displays/MeterPeakValue.h"

const juce::Colour MeterPeakValue::textColour (0xff767676);

MeterPeakValue::MeterPeakValue()
{
    setLook (textColour, typefaces->regularFont (12.0f));
}

MeterPeakValue::~MeterPeakValue() = default;
