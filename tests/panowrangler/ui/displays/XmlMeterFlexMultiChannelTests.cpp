/*
 * Tests the multichannel segmented meter. Bars appear only once the first block arrives, one per
 * channel beneath a shared peak readout, and are rebuilt when the channel count changes. Each
 * FlexibleMeter bar splits its height into segments three pixels apart, one per decibel below full
 * scale, and lights those whose threshold the level reaches. After silence a bar's level falls by
 * a factor of 0.8 per repaint. All bars report to one MeterPeakValue readout, which holds the
 * highest peak for a number of repaints.
 */
#include "panowrangler/ui/displays/XmlMeterFlexMultiChannel.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// Alternating +level and -level samples make every block's peak exactly level on every channel.
juce::AudioBuffer<float> steady (int numChannels, float level, int numSamples = 256)
{
    juce::AudioBuffer<float> block (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            block.setSample (c, i, (i % 2 == 0 ? 1.0f : -1.0f) * level);

    return block;
}

float decibels (float db)
{
    return juce::Decibels::decibelsToGain (db);
}

struct MultiChannelMeter
{
    // The meter is built 30 wide and 225 high; settings are passed straight to the builder.
    explicit MultiChannelMeter (std::initializer_list<std::pair<juce::Identifier, juce::var>> settings = {})
        : built (qvf::test::buildProductWidget<XmlMeterFlexMultiChannel> ("PanoWranglerMeter", { 0, 0, 30, 225 }, settings)),
          meter (*built)
    {
    }

    // Every block goes to the "output" stream at 48 kHz.
    void feed (const juce::AudioBuffer<float>& block)
    {
        meter.processStreamBlock ("output", block, 48000.0);
    }

    qvf::test::BuiltWidget<XmlMeterFlexMultiChannel> built;
    XmlMeterFlexMultiChannel& meter;
};

TEST (XmlMeterFlexMultiChannelTest, theFirstBlockLaysOutOneBarPerChannelUnderTheReadout)
{
    MultiChannelMeter m;
    // No bars exist before audio arrives, but the readout already occupies the top 20 rows.
    EXPECT_EQ (m.meter.getNumBars(), 0);
    EXPECT_EQ (m.meter.getReadout().getBounds(), juce::Rectangle<int> (0, 0, 30, 20));

    m.feed (steady (2, 0.5f));

    ASSERT_EQ (m.meter.getNumBars(), 2);
    // Two 9-wide bars at x 6 and 16 leave a one-pixel gap between them. Their height is 225 - 20 =
    // 205.
    EXPECT_EQ (m.meter.getBar (0).getBounds(), juce::Rectangle<int> (6, 20, 9, 205));
    EXPECT_EQ (m.meter.getBar (1).getBounds(), juce::Rectangle<int> (16, 20, 9, 205));

    const auto& bar = m.meter.getBar (0);
    // 205 rows at a pitch of 3 give 68 whole segments. A bar without its own readout reserves no
    // label rows.
    EXPECT_EQ (bar.getSegmentCount(), 68);
    EXPECT_EQ (bar.getSegmentPitch(), 3);
    EXPECT_EQ (bar.getLabelHeight(), 0);
    // No "border" setting: the segments span the bar's full width.
    EXPECT_EQ (bar.getBarX(), 0);
    EXPECT_EQ (bar.getBarWidth(), 9);
}

TEST (XmlMeterFlexMultiChannelTest, aBorderInsetsTheSegmentsAndDrawsTheBevel)
{
    MultiChannelMeter m ({ { "border", true } });
    m.feed (steady (2, 0.5f));
    auto& bar = m.meter.getBar (0);
    bar.setSize (30, 60);

    // With a border on a 30-wide bar, the segments are inset 5 pixels on each side: 30 - 2 * 5 =
    // 20.
    EXPECT_EQ (bar.getBarX(), 5);
    EXPECT_EQ (bar.getBarWidth(), 20);

    const auto image = renderComponent (bar);
    // The top line, half a row wide at the edge, in translucent black.
    EXPECT_GT (pixelAt (image, 15, 0).getAlpha(), 0x30);
    EXPECT_LT (pixelAt (image, 15, 0).getBrightness(), 0.1f);
}

TEST (XmlMeterFlexMultiChannelTest, segmentsAreRedAtTheTopOrangeToMinusNineAndBlueBelow)
{
    MultiChannelMeter m;
    m.feed (steady (1, 0.5f));
    const auto& bar = m.meter.getBar (0);

    for (int i = 0; i < bar.getSegmentCount(); ++i)
    {
        // Segment 0 takes the top colour, segments 1 to 9 the upper colour and 10 onward the lower
        // colour. Segment i's threshold is -i dB as a gain, so segment 6 is about 0.501.
        const auto expected = i == 0   ? FlexibleMeter::topSegmentColour
                              : i <= 9 ? FlexibleMeter::upperSegmentColour
                                       : FlexibleMeter::lowerSegmentColour;
        EXPECT_EQ (bar.getSegmentColour (i), expected) << i;
        EXPECT_NEAR (bar.getThreshold (i), decibels (-(float) i), 1.0e-6f) << i;
    }
}

TEST (XmlMeterFlexMultiChannelTest, aSteadyLevelLightsExactlyTheSegmentsAtOrBelowIt)
{
    for (const auto db : { -6.5f, -12.3f, -0.5f })
    {
        MultiChannelMeter m;
        m.feed (steady (1, decibels (db)));
        auto& bar = m.meter.getBar (0);
        const auto image = renderComponent (bar);

        for (int i = 0; i < bar.getSegmentCount(); ++i)
        {
            // Row 3i is segment i's first row and is fully opaque when lit. Row 3i + 2 is the gap
            // before the next segment and must stay transparent.
            const auto lit = pixelAt (image, 4, 3 * i).getAlpha() == 0xff;
            EXPECT_EQ (lit, (float) -i <= db) << db << " dB, segment " << i;
            EXPECT_EQ (pixelAt (image, 4, 3 * i + 2).getAlpha(), 0) << "gap row under segment " << i;
        }
    }
}

TEST (XmlMeterFlexMultiChannelTest, fullScaleLightsTheTopSegmentAndHoldsSixtyFourRepaints)
{
    MultiChannelMeter m;
    m.feed (steady (1, 1.0f));
    auto& bar = m.meter.getBar (0);
    const auto image = renderComponent (bar);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 4, 0), FlexibleMeter::topSegmentColour));
    // Full scale holds for 64 repaints, turns the readout to the clip colour and reads 0.0 dB.
    EXPECT_FLOAT_EQ (m.meter.getReadout().getHeldPeak(), 1.0f);
    EXPECT_EQ (m.meter.getReadout().getHoldCount(), 64);
    EXPECT_EQ (m.meter.getReadout().getTextColour(), MeterPeakValue::clipColour);
    EXPECT_EQ (m.meter.getReadout().getText(), "0.0");
}

TEST (XmlMeterFlexMultiChannelTest, theBarFallsByAFactorOfPointEightPerRepaintAfterSilence)
{
    MultiChannelMeter m;
    m.feed (steady (1, 0.5f));
    auto& bar = m.meter.getBar (0);
    renderComponent (bar);
    // The readings 0.4, 0.32 and 0.256 are 0.5 times 0.8, 0.8 squared and 0.8 cubed, one factor
    // per repaint.
    EXPECT_FLOAT_EQ (bar.getLevel(), 0.4f);

    juce::AudioBuffer<float> silence (1, 256);
    silence.clear();
    m.feed (silence);
    renderComponent (bar);
    EXPECT_FLOAT_EQ (bar.getLevel(), 0.32f);
    renderComponent (bar);
    EXPECT_FLOAT_EQ (bar.getLevel(), 0.256f);
}

TEST (XmlMeterFlexMultiChannelTest, aBlockOfNoSamplesLeavesTheLevelOfTheAudioAroundIt)
{
    MultiChannelMeter m;
    m.feed (steady (2, 0.5f));
    auto& bar = m.meter.getBar (1);
    renderComponent (bar);

    // An empty block with the same channel count keeps the bars and the last peak of 0.5. The next
    // repaint therefore gives 0.4 again rather than falling to 0.32.
    m.feed (juce::AudioBuffer<float> (2, 0));
    EXPECT_EQ (m.meter.getNumBars(), 2);
    EXPECT_FLOAT_EQ (bar.getLatestPeak(), 0.5f);
    renderComponent (bar);
    EXPECT_FLOAT_EQ (bar.getLevel(), 0.4f) << "the bar holds at the last block's level, as between any two blocks";
}

TEST (XmlMeterFlexMultiChannelTest, quietLevelsLightNothingAndBelowMinusNinetySixCountAsSilence)
{
    MultiChannelMeter m;
    m.feed (steady (1, decibels (-80.0f)));
    auto& bar = m.meter.getBar (0);
    const auto image = renderComponent (bar);

    // Segment 67 (-67 dB) stays dark at -80 dB, but the readout still holds the -80 dB gain of
    // about 1e-4.
    EXPECT_EQ (pixelAt (image, 4, 3 * 67).getAlpha(), 0);
    EXPECT_NEAR (m.meter.getReadout().getHeldPeak(), decibels (-80.0f), 1.0e-7f);

    MultiChannelMeter quiet;
    // -100 dB is below the -96 dB floor and is held as a peak of zero.
    quiet.feed (steady (1, decibels (-100.0f)));
    renderComponent (quiet.meter.getBar (0));
    EXPECT_EQ (quiet.meter.getReadout().getHeldPeak(), 0.0f);
}

TEST (XmlMeterFlexMultiChannelTest, theReadoutShowsMinusInfinityForSilenceInGrey)
{
    MultiChannelMeter m;
    // A fresh readout holds zero and shows minus infinity in the normal text colour.
    EXPECT_EQ (m.meter.getReadout().getHeldPeak(), 0.0f);
    EXPECT_TRUE (m.meter.getReadout().getText().containsIgnoreCase ("inf"));
    EXPECT_TRUE (m.meter.getReadout().getText().startsWith ("-"));
    EXPECT_EQ (m.meter.getReadout().getTextColour(), MeterPeakValue::textColour);
}

TEST (XmlMeterFlexMultiChannelTest, allBarsShareOnePeakHold)
{
    MultiChannelMeter m;
    // One non-zero sample per channel: 0.5 on the left and 0.25 on the right. This peak gets a
    // hold of 16 repaints.
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    block.setSample (0, 0, 0.5f);
    block.setSample (1, 0, 0.25f);
    m.feed (block);

    auto& left = m.meter.getBar (0);
    auto& right = m.meter.getBar (1);
    auto& readout = m.meter.getReadout();

    renderComponent (left);
    EXPECT_FLOAT_EQ (readout.getHeldPeak(), 0.5f);
    EXPECT_EQ (readout.getHoldCount(), 16);

    // The quieter channel counts the shared hold down, but cannot replace the peak until it runs out.
    for (int repaint = 1; repaint < 16; ++repaint)
    {
        renderComponent (right);
        EXPECT_FLOAT_EQ (readout.getHeldPeak(), 0.5f) << repaint;
    }

    // The sixteenth repaint of the quieter bar ends the hold, and the lower peak replaces 0.5.
    renderComponent (right);
    EXPECT_LT (readout.getHeldPeak(), 0.5f);

    // A louder level from any channel takes over at once.
    block.setSample (1, 0, 0.9f);
    // 0.9 on channel 1 is louder than the held 0.5 and takes over at the very next repaint.
    m.feed (block);
    renderComponent (right);
    EXPECT_FLOAT_EQ (readout.getHeldPeak(), 0.9f);
}

TEST (XmlMeterFlexMultiChannelTest, anotherChannelCountRebuildsTheBarsAndKeepsTheReadout)
{
    MultiChannelMeter m;
    m.feed (steady (2, 0.5f));
    renderComponent (m.meter.getBar (0));
    // The SafePointer turns null when a rebuild deletes the old bar.
    juce::Component::SafePointer<juce::Component> oldBar (&m.meter.getBar (0));

    m.feed (steady (3, 0.1f));
    EXPECT_EQ (oldBar, nullptr);
    EXPECT_EQ (m.meter.getNumBars(), 3);
    EXPECT_FLOAT_EQ (m.meter.getReadout().getHeldPeak(), 0.5f);
    // With three bars, each is 5 wide at a pitch of 6, so bar 2 starts at 18. The held 0.5
    // survives because 0.1 is quieter.
    EXPECT_EQ (m.meter.getBar (2).getBounds(), juce::Rectangle<int> (6 + 2 * 6, 20, 5, 205));

    // A zero-channel block removes every bar.
    m.feed (juce::AudioBuffer<float> (0, 0));
    EXPECT_EQ (m.meter.getNumBars(), 0);
}

TEST (XmlMeterFlexMultiChannelTest, aBarWithItsOwnPeakDrawsItsReadoutUnderTheSegments)
{
    FlexibleMeter bar;
    bar.setBorder (false);
    bar.setSize (20, 100);
    // A standalone bar reserves 14 rows for its own readout, leaving (100 - 14) / 3 = 28 segments.
    EXPECT_EQ (bar.getLabelHeight(), 14);
    EXPECT_EQ (bar.getSegmentCount(), (100 - 14) / 3);

    bar.setLatestPeak (0.5f);
    renderComponent (bar);
    EXPECT_FLOAT_EQ (bar.getReadout().getHeldPeak(), 0.5f);
}
} // namespace
