#include "qvf_plugin/xci/displays/FlexibleMeter.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <cmath>
#include <limits>

namespace qvf::qvf
{
const juce::Colour FlexibleMeter::topSegmentColour (0xffff0000);
const juce::Colour FlexibleMeter::bevelShadowColour (0x99000000);
const juce::Colour FlexibleMeter::bevelLightColour (0x33ffffff);

namespace
{
// 10^(dB/20) as a power of two: log2(10) / 20.
constexpr double log2TenOverTwenty = 0.166096404;
} // namespace

juce::Colour FlexibleMeter::upperSegmentColour()
{
    return juce::Colour (0xffffff00).withBrightness (0.9f);
}

juce::Colour FlexibleMeter::lowerSegmentColour()
{
    return schemeGold.withMultipliedBrightness (0.7f);
}

FlexibleMeter::FlexibleMeter()
{
    resized();
    startTimer (repaintMilliseconds);
}

FlexibleMeter::~FlexibleMeter() = default;

void FlexibleMeter::setScale (const Scale& newScale)
{
    scale = newScale;
    resized();
}

void FlexibleMeter::setLatestPeak (double peak) noexcept
{
    // A peak that is not a number is silence, as the stream manager makes it; one beyond a
    // float's range would become infinite, and an infinite level never falls.
    constexpr auto largest = (double) std::numeric_limits<float>::max();
    const auto usable = std::isfinite (peak) ? (float) juce::jlimit (-largest, largest, peak) : 0.0f;
    latestPeak = usable;
    highestPeakSincePaint = juce::jmax (highestPeakSincePaint, usable);
}

void FlexibleMeter::addBlockPeak (double peak) noexcept
{
    setLatestPeak (peak);
    peakOfLatestBlocks = blockSincePaint ? juce::jmax (peakOfLatestBlocks, latestPeak) : latestPeak;
    blockSincePaint = true;
}

void FlexibleMeter::setReadout (MeterPeakValue* sharedReadout) noexcept
{
    readout = sharedReadout != nullptr ? sharedReadout : &ownReadout;
}

void FlexibleMeter::resized()
{
    height = getHeight();
    width = getWidth();
    labelHeight = readout == &ownReadout ? ownLabelHeight : 0;
    barAreaHeight = height - labelHeight;

    barX = border ? borderInset : 0;
    barWidth = border ? width - 2 * borderInset : width;

    segmentPitch = segmentHeight + segmentGap;
    segmentCount = juce::jmax (0, barAreaHeight / segmentPitch);
    rebuildSegments();

    frame = { 0, 0, width, height };
}

void FlexibleMeter::rebuildSegments()
{
    thresholds.clearQuick();
    colours.clearQuick();

    int decibels = 0;

    for (int i = 0; i < segmentCount; ++i)
    {
        thresholds.add ((float) std::pow (2.0, decibels * log2TenOverTwenty));
        colours.add (decibels >= scale.lastFineSegmentDb ? scale.upperColour : scale.lowerColour);
        decibels -= decibels > scale.lastFineSegmentDb ? 1 : scale.coarseStepDb;
    }

    if (! colours.isEmpty())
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

    // Many blocks may arrive between two paints (a short host block, or a click early in a tick):
    // the bar shows the highest of them, not only the last, and keeps to it through a paint that
    // comes before the next tick, as it would to one long block.
    level = juce::jmax (level, latestPeak, highestPeakSincePaint, peakOfLatestBlocks);
    highestPeakSincePaint = 0.0f;
    blockSincePaint = false;

    const auto grid = pixelGrid (g);

    for (int i = 0; i < segmentCount; ++i)
    {
        if (level >= thresholds[i] && grid.fits (i))
        {
            g.setColour (colours[i]);
            g.fillRect (grid.segment (i));
        }
    }

    g.setFont (ownLabelFontHeight);

    if (level < floorLevel)
        level = 0.0f;

    readout->feed (level);

    if (readout == &ownReadout)
    {
        g.setColour (ownReadout.getTextColour());
        g.drawText (ownReadout.getText(), 0, barAreaHeight, width, labelHeight, juce::Justification::centred, false);
    }

    level *= releaseFactor;
}

FlexibleMeter::PixelGrid FlexibleMeter::pixelGrid (juce::Graphics& g) const
{
    // Where the meter lands on the screen's pixels: the editor may be scaled by any factor and
    // place the meter at a fraction of a pixel.
    const auto* top = getTopLevelComponent();
    const auto origin = top->getLocalPoint (this, juce::Point<float>());
    const auto toTop = top->getLocalPoint (this, juce::Point<float> (1.0f, 0.0f)).x - origin.x;
    const auto physicalScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    PixelGrid grid;
    grid.scale = physicalScale > 0.0f ? physicalScale : 1.0f;
    grid.origin = origin * (toTop > 0.0f ? grid.scale / toTop : 1.0f);

    // Whole pixels for every segment, the same for each: the pitch and the gap are what the scale
    // gives them, rounded, at least a pixel each (segments that would then run past the bar's
    // bottom, the quietest, are left out); the bar keeps a pixel free on its right as the unit
    // between neighbouring bars would give it.
    constexpr float slack = 1.0e-3f;
    const auto pitch = juce::jmax (2, juce::roundToInt ((float) segmentPitch * grid.scale));
    const auto gap = juce::jmax (1, juce::roundToInt ((float) segmentGap * grid.scale));
    grid.pitch = pitch;
    grid.height = juce::jmax (1, pitch - gap);
    grid.left = juce::roundToInt (grid.origin.x + (float) barX * grid.scale);
    grid.width = juce::jmax (1, (int) std::floor ((float) (barWidth + 1) * grid.scale + slack) - 1);
    grid.top = juce::roundToInt (grid.origin.y);
    grid.bottom = juce::roundToInt (grid.origin.y + (float) barAreaHeight * grid.scale);
    return grid;
}

juce::Rectangle<float> FlexibleMeter::PixelGrid::segment (int index) const
{
    const juce::Rectangle<float> pixels ((float) left, (float) (top + index * pitch), (float) width, (float) height);
    return { (pixels.getX() - origin.x) / scale, (pixels.getY() - origin.y) / scale,
             pixels.getWidth() / scale, pixels.getHeight() / scale };
}

void FlexibleMeter::timerCallback()
{
    repaint();
}
} // namespace qvf::qvf
