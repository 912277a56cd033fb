#pragma once

#include "qvf_plugin/xci/displays/MeterPeakValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::qvf
{
/** One vertical bar of a level meter: a column of 2 unit segments on a 3 unit pitch, one per
    decibel from 0 dB (red, at the top) to -9 dB in yellow, then one per 3 dB in the scheme's
    gold, as many as fit. The feeder writes the linear peak of each block (setLatestPeak); the bar
    repaints every 50 ms, jumps up to the highest peak written since the last paint (or to the
    latest, when none was), falls by 0.8 per paint and feeds its readout.
    Without a shared readout the bar draws its own in a 14 px strip at its bottom. A product may
    give the segments other colours and steps (setScale).
    Drawn scaled (an editor sized by its host), the segments keep to whole screen pixels: each the
    same height on an even pitch (the quietest left out where they would not fit), the bar one
    pixel narrower than its share, so that bars side by side keep a gap and every bar of the same
    width looks the same wherever it lands.

    Owned by its widget. Message thread only. */
class FlexibleMeter : public juce::Component,
                      private juce::Timer
{
public:
    static constexpr int repaintMilliseconds = 50;
    static constexpr float releaseFactor = 0.8f;
    /** Levels below -96 dB count as silence. */
    static constexpr float floorLevel = 1.58489293e-05f;
    static constexpr int ownLabelHeight = 14;
    static constexpr int borderInset = 5;
    static constexpr float ownLabelFontHeight = 9.0f;

    static const juce::Colour topSegmentColour;
    static const juce::Colour bevelShadowColour;
    static const juce::Colour bevelLightColour;

    /** Yellow at brightness 0.9: the segments from 0 dB to -9 dB. */
    static juce::Colour upperSegmentColour();
    /** The scheme's gold at 0.7 of its brightness: the segments below -9 dB. */
    static juce::Colour lowerSegmentColour();

    /** How the segments step down and what colour they take. */
    struct Scale
    {
        juce::Colour upperColour = upperSegmentColour();
        juce::Colour lowerColour = lowerSegmentColour();
        /** Segments at or above this level take the upper colour and are 1 dB apart. */
        int lastFineSegmentDb = -9;
        /** The step between the segments below it. */
        int coarseStepDb = 3;
    };

    FlexibleMeter();
    ~FlexibleMeter() override;

    /** Replaces the scale; lays the meter out again. */
    void setScale (const Scale& newScale);

    /** The meter's own readout, used when no shared one is given. */
    MeterPeakValue& getOwnReadout() noexcept { return ownReadout; }

    /** The newest level, as a level message brings it: it stands until the next, and the next
        paint also shows every higher one written before it. A peak that is not a finite number
        counts as 0; one beyond a float's range as the largest float. */
    void setLatestPeak (double peak) noexcept;

    /** The peak of one block of a stream, taken as setLatestPeak() takes it; besides, the
        highest of the blocks written between two paints stands until another block is written:
        a tick's many short blocks stand for its audio as one long block would, through a paint
        that comes before the next tick. */
    void addBlockPeak (double peak) noexcept;
    float getLatestPeak() const noexcept { return latestPeak; }
    void setBorder (bool shouldHaveBorder) noexcept { border = shouldHaveBorder; }

    /** The readout holding this bar's peak; null means the bar's own. Lay the meter out again
        afterwards (the own readout takes a label strip). */
    void setReadout (MeterPeakValue* sharedReadout) noexcept;
    MeterPeakValue& getReadout() const noexcept { return *readout; }

    float getLevel() const noexcept { return level; }
    int getSegmentCount() const noexcept { return segmentCount; }
    int getSegmentPitch() const noexcept { return segmentPitch; }
    int getSegmentHeight() const noexcept { return segmentHeight; }
    int getBarX() const noexcept { return barX; }
    int getBarWidth() const noexcept { return barWidth; }
    int getLabelHeight() const noexcept { return labelHeight; }
    int getBarAreaHeight() const noexcept { return barAreaHeight; }
    float getThreshold (int segment) const { return thresholds[segment]; }
    juce::Colour getSegmentColour (int segment) const { return colours[segment]; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    /** The segments in whole device pixels: where the meter's origin lands, the scale, and each
        segment's left, width, top, pitch and height in pixels. */
    struct PixelGrid
    {
        juce::Point<float> origin;
        float scale = 1.0f;
        int left = 0, width = 0, top = 0, pitch = 3, height = 2, bottom = 0;

        /** The segment's pixels in the meter's own units. */
        juce::Rectangle<float> segment (int index) const;
        bool fits (int index) const noexcept { return top + index * pitch + height <= bottom; }
    };

    PixelGrid pixelGrid (juce::Graphics& g) const;
    void timerCallback() override;
    void rebuildSegments();

    Scale scale;
    float latestPeak = 0.0f;
    float highestPeakSincePaint = 0.0f;
    float peakOfLatestBlocks = 0.0f; // the highest of the blocks written between two paints
    bool blockSincePaint = false;
    bool border = true;
    float level = 0.0f;
    juce::Array<float> thresholds;
    juce::Array<juce::Colour> colours;
    int segmentPitch = 3, segmentHeight = 2, segmentGap = 1;
    int height = 0, width = 0, barAreaHeight = 0;
    int barX = 0, barWidth = 0;
    int labelHeight = 0;
    int segmentCount = 0;
    MeterPeakValue ownReadout;
    MeterPeakValue* readout = &ownReadout;
    juce::Rectangle<int> frame;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FlexibleMeter)
};
} // namespace qvf::qvf
