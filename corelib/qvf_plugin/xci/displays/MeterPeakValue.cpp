#include "qvf_plugin/xci/displays/MeterPeakValue.h"

#include <cmath>

namespace qvf::qvf
{
const juce::Colour MeterPeakValue::textColour (0xffd3d3d3);
const juce::Colour MeterPeakValue::clipColour (0xffff0000);

MeterPeakValue::MeterPeakValue()
{
    startTimer (pollMilliseconds);
}

MeterPeakValue::~MeterPeakValue() = default;

void MeterPeakValue::feed (float level)
{
    const auto count = remainingHold--;

    if (count >= 2 && heldPeak > level)
        return;

    remainingHold = level > clipLevel ? clipHoldCount : holdCount;

    if (level == heldPeak)
        return;

    heldPeak = level;
    changed = true;

    if (! isTimerRunning())
        startTimer (pollMilliseconds);
}

juce::String MeterPeakValue::getText() const
{
    const auto decibels = 20.0 * std::log10 ((double) heldPeak);

    // A peak just under full scale rounds to zero, which has no sign.
    if (std::abs (decibels) < 0.05)
        return juce::String (0.0, 1);

    return juce::String (decibels, 1);
}

juce::Colour MeterPeakValue::getTextColour() const
{
    return heldPeak > clipLevel ? clipColour : normalColour;
}

void MeterPeakValue::setLook (juce::Colour normalTextColour, const juce::Font& textFont)
{
    normalColour = normalTextColour;
    font = textFont;
    repaint();
}

void MeterPeakValue::paint (juce::Graphics& g)
{
    g.setFont (font);
    g.setColour (getTextColour());
    g.drawText (getText(), getLocalBounds(), juce::Justification::centred, false);
}

void MeterPeakValue::timerCallback()
{
    // A silent meter or an unused readout stops ticking; the next change starts the timer again.
    if (changed)
        repaint();
    else
        stopTimer();

    changed = false;
}
} // namespace qvf::qvf
