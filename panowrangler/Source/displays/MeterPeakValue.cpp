/*
 * Holds the peak that meter bars feed in and paints it in decibels. feed updates the held value
 * and sets a changed flag. The 250 ms timer repaints only when that flag is set.
 */
#include "displays/MeterPeakValue.h"

#include <cmath>

const juce::Colour MeterPeakValue::textColour (0xff767676);
const juce::Colour MeterPeakValue::clipColour (0xffff0000);

MeterPeakValue::MeterPeakValue()
{
    startTimer (pollMilliseconds);
}

MeterPeakValue::~MeterPeakValue() = default;

void MeterPeakValue::feed (float level)
{
    // The post-decrement tests the count as it stood before this call. After a hold of 16, a lower
    // level is ignored for the next 15 feeds and taken on the 16th. All bars feeding this holder
    // count down the same hold.
    const auto count = remainingHold--;

    if (count >= 2 && heldPeak > level)
        return;

    heldPeak = level;
    // Above 0.999 the hold lasts 64 feeds instead of 16, so a clip stays on show longer.
    remainingHold = level > clipLevel ? clipHoldCount : holdCount;
    changed = true;
}

juce::String MeterPeakValue::getText() const
{
    return juce::String (20.0 * std::log10 ((double) heldPeak), 1);
}

juce::Colour MeterPeakValue::getTextColour() const
{
    return heldPeak > clipLevel ? clipColour : textColour;
}

void MeterPeakValue::paint (juce::Graphics& g)
{
    g.setFont (typefaces->regularFont (12.0f));
    g.setColour (getTextColour());
    g.drawText (getText(), getLocalBounds(), juce::Justification::centred, false);
}

void MeterPeakValue::timerCallback()
{
    if (changed)
        repaint();

    // The flag is cleared after the check, so any number of feeds between ticks causes at most one
    // repaint.
    changed = false;
}
