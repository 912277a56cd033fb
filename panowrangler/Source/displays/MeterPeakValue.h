#pragma once

#include "editor/SharedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The peak readout of a level meter: the held peak in decibels with one decimal, grey
    (0xff767676) up to a linear 0.999 and red above. The bars of a meter feed it at every repaint
    (feed) and share its hold: a higher level replaces the held peak at once, a lower one only when
    the shared hold count has run out. Repaints itself every 250 ms when the peak changed.

    Message thread only. */
class MeterPeakValue : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int pollMilliseconds = 250;
    /** Bar repaints a held peak stands, above a linear 0.999 and otherwise. */
    static constexpr int clipHoldCount = 64;
    static constexpr int holdCount = 16;
    static constexpr float clipLevel = 0.999f;

    static const juce::Colour textColour;
    static const juce::Colour clipColour;

    MeterPeakValue();
    ~MeterPeakValue() override;

    /** One bar repaint's level: counts the hold down by one, and takes the level when the count
        had run out (below 2) or the level reaches the held peak. */
    void feed (float level);

    float getHeldPeak() const noexcept        { return heldPeak; }
    int getHoldCount() const noexcept         { return remainingHold; }

    /** The held peak as the readout shows it: decibels with one decimal. */
    juce::String getText() const;

    /** The readout's text colour for the held peak. */
    juce::Colour getTextColour() const;

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::SharedResourcePointer<SharedFonts> typefaces;
    float heldPeak = 0.0f;
    int remainingHold = 0;
    bool changed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPeakValue)
};
