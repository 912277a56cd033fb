#pragma once

#include "displays/MeterPeakValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** One channel's bar of the product's level meter: a column of 2-unit segments, one per decibel
    from 0 dB (red, at the top) down, orange to -9 dB and blue below, optionally inside a bevel.
    The owner sets the newest block's peak (setLatestPeak); the bar repaints itself every 50 ms,
    jumps up to a higher peak, falls by a factor of 0.8 per repaint and feeds its peak holder.

    Message thread only. */
class FlexibleMeter : public juce::Component,
                      private juce::Timer
{
public:
    static constexpr int repaintMilliseconds = 50;
    static constexpr float releaseFactor = 0.8f;
    /** Levels below -96 dB count as silence. */
    static constexpr float floorLevel = 1.5848929251660593e-05f;

    static const juce::Colour topSegmentColour;
    static const juce::Colour upperSegmentColour;
    static const juce::Colour lowerSegmentColour;
    static const juce::Colour bevelShadowColour;
    static const juce::Colour bevelLightColour;

    FlexibleMeter();
    ~FlexibleMeter() override;

    /** The magnitude of the newest block; read at the next repaint. */
    void setLatestPeak (float peak) noexcept         { latestPeak = peak; }
    void setBorder (bool shouldHaveBorder) noexcept  { border = shouldHaveBorder; }

    /** Which readout holds this bar's peak; null means the bar's own, drawn in a label row at the
        bottom of the bar. */
    void setPeakHolder (MeterPeakValue* holder) noexcept;
    MeterPeakValue& getPeakHolder() const noexcept     { return *peakHolder; }

    float getLevel() const noexcept                  { return level; }
    int getSegmentCount() const noexcept             { return segmentCount; }
    int getSegmentPitch() const noexcept             { return segmentPitch; }
    int getSegmentHeight() const noexcept            { return segmentHeight; }
    int getBarX() const noexcept                     { return barX; }
    int getBarWidth() const noexcept                 { return barWidth; }
    int getLabelHeight() const noexcept              { return labelHeight; }
    float getThreshold (int segment) const           { return thresholds[segment]; }
    juce::Colour getSegmentColour (int segment) const { return colours[segment]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void timerCallback() override;
    void rebuildSegments();

    float latestPeak = 0.0f;
    bool border = true;
    float level = 0.0f;
    juce::Array<float> thresholds;
    juce::Array<juce::Colour> colours;
    int segmentPitch = 3, segmentHeight = 2, segmentGap = 1;
    int height = 0, width = 0, barAreaHeight = 0;
    int barX = 0, barWidth = 0;
    int labelHeight = 0;
    int segmentCount = 0;
    MeterPeakValue ownPeak;
    MeterPeakValue* peakHolder = &ownPeak;
    int borderInset = 5;
    juce::Rectangle<int> frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexibleMeter)
};
