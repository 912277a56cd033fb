#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::qvf
{
/** The held peak of one or more level meters and its readout: the peak in decibels with one
    decimal, light grey up to a linear 0.999 and red above. Every meter sharing the readout feeds
    it at each of its paints (feed) and so counts the shared hold down; the readout repaints
    itself every 250 ms when the held peak changed, and its timer rests while the peak stays.

    A product may restyle the text (setLook). Owned by a meter (its own readout) or by the widget
    that shares it between meters.
    Message thread only. */
class MeterPeakValue : public juce::Component,
                       private juce::Timer
{
public:
    static constexpr int pollMilliseconds = 250;
    /** Meter paints a held peak stands, after a level above clipLevel and otherwise. */
    static constexpr int clipHoldCount = 64;
    static constexpr int holdCount = 16;
    static constexpr float clipLevel = 0.999f;
    static constexpr float fontHeight = 10.0f;

    static const juce::Colour textColour;
    static const juce::Colour clipColour;

    MeterPeakValue();
    ~MeterPeakValue() override;

    /** One meter paint's level: counts the hold down by one and takes the level when the count
        had run out (below 2) or the level reaches the held peak. */
    void feed (float level);

    float getHeldPeak() const noexcept { return heldPeak; }
    int getHoldCount() const noexcept { return remainingHold; }
    bool hasChanged() const noexcept { return changed; }

    /** The held peak as the readout shows it: decibels with one decimal. */
    juce::String getText() const;

    /** The text colour for the held peak. */
    juce::Colour getTextColour() const;

    /** The colour below the clip level and the font of the readout. */
    void setLook (juce::Colour normalTextColour, const juce::Font& textFont);
    const juce::Font& getFont() const noexcept { return font; }

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::Colour normalColour = textColour;
    juce::Font font { fontHeight };
    float heldPeak = 0.0f;
    int remainingHold = 0;
    bool changed = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MeterPeakValue)
};
} // namespace qvf::qvf
