/*
 * Draws one meter bar as a column of segments, one per decibel below the top, and repaints it on a
 * 50 ms timer. resized lays out the bar and the optional label row, counts the segments and
 * rebuilds each segment's threshold and colour. paint lights every segment whose threshold the
 * level reaches, feeds the level to the peak holder, then decays it. The level carries over
 * between repaints, and a peak from setLatestPeak shows at the next repaint.
 */
#include "displays/FlexibleMeter.h"

#include <cmath>

const juce::Colour FlexibleMeter::topSegmentColour (0xffff0000);
const juce::Colour FlexibleMeter::upperSegmentColour (0xfff0b664);
const juce::Colour FlexibleMeter::lowerSegmentColour (0xff16b1ff);
const juce::Colour FlexibleMeter::bevelShadowColour (0x99000000);
const juce::Colour FlexibleMeter::bevelLightColour (0x33ffffff);

namespace
{
// 10^(-dB/20) as a power of two: log2(10) / 20.
constexpr double log2TenOverTwenty = 0.16609640419483185;
constexpr int ownLabelHeight = 14;
constexpr int lowestUpperSegmentDb = -9;
} // namespace

FlexibleMeter::FlexibleMeter()
{
    startTimer (repaintMilliseconds);
}

FlexibleMeter::~FlexibleMeter() = default;

void FlexibleMeter::setPeakHolder (MeterPeakValue* holder) noexcept
{
    peakHolder = holder != nullptr ? holder : &ownPeak;
}

void FlexibleMeter::resized()
{
    height = getHeight();
    width = getWidth();
    // A label row is reserved only when the bar shows its own peak readout.
    labelHeight = peakHolder == &ownPeak ? ownLabelHeight : 0;
    barAreaHeight = height - labelHeight;

    barX = border ? borderInset : 0;
    barWidth = border ? width - 2 * borderInset : width;

    segmentPitch = segmentHeight + segmentGap;
    // With pitch 3, a 200-high bar with its own 14-unit label has 186 / 3 = 62 segments.
    segmentCount = juce::jmax (0, barAreaHeight / segmentPitch);
    rebuildSegments();

    frame = { 0, 0, width, height };
}

void FlexibleMeter::rebuildSegments()
{
    thresholds.clearQuick();
    colours.clearQuick();

    for (int i = 0; i < segmentCount; ++i)
    {
        // Segment i lights at -i dB: for i = 6 this is 2^(-6 × 0.166), about 0.50.
        thresholds.add ((float) std::pow (2.0, -i * log2TenOverTwenty));
        // Segments 0 to 9 (0 to -9 dB) get the upper colour; segments from 10 down get the lower
        // colour.
        colours.add (-i >= lowestUpperSegmentDb ? upperSegmentColour : lowerSegmentColour);
    }

    // The top segment (0 dB) gets the top colour in place of the upper colour chosen in the loop.
    colours.set (0, topSegmentColour);
}

void FlexibleMeter::paint (juce::Graphics& g)
{
    if (border)
    {
        const auto f = frame.toFloat();
        g.setColour (bevelShadowColour);
        g.drawLine (f.getX(), f.getY(), f.getRight(), f.getY(), 1.0f);
        g.drawLine (f.getX(), f.getY(), f.getX(), f.getBottom(), 1.0f);
        g.setColour (bevelLightColour);
        g.drawLine (f.getRight(), f.getY(), f.getRight(), f.getBottom() - 0.5f, 1.0f);
        g.drawLine (f.getX(), f.getBottom(), f.getRight(), f.getBottom(), 1.0f);
    }

    // The negated comparison also replaces a NaN level with the newest peak. A louder block lifts
    // the bar at once.
    if (! (level >= latestPeak))
        level = latestPeak;

    for (int i = 0; i < segmentCount; ++i)
    {
        if (level >= thresholds[i])
        {
            g.setColour (colours[i]);
            g.fillRect (barX, i * segmentPitch, barWidth, segmentHeight);
        }
    }

    g.setFont (9.0f);

    // Below about -96 dB the level drops to 0, so the decay ends at silence.
    if (level < floorLevel)
        level = 0.0f;

    peakHolder->feed (level);

    if (peakHolder == &ownPeak)
    {
        g.setColour (ownPeak.getTextColour());
        g.drawText (ownPeak.getText(), 0, barAreaHeight, width, labelHeight, juce::Justification::centred, false);
    }

    // The decay comes after drawing. Each 50 ms repaint multiplies the level by 0.8, about -1.9
    // dB.
    level *= releaseFactor;
}

void FlexibleMeter::timerCallback()
{
    repaint();
}
