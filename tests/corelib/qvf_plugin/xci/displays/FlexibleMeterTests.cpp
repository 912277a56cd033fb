// Level meters of the framework: segment layout and colours, rise, release and peak hold over
// paints, the readout, the message-driven meter and the stream-driven multi-channel meter.
#include "qvf_plugin/xci/displays/FlexibleMeter.h"
#include "qvf_plugin/xci/displays/MeterPeakValue.h"
#include "qvf_plugin/xci/displays/XmlFlexibleMeter.h"
#include "qvf_plugin/xci/displays/XmlMeterFlexMultiChannel.h"

#include "corelib/qvf_plugin/common/BuiltWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace FlexibleMeterTests
{
using namespace qvf;
using namespace ::qvf::test;
using ::qvf::qvf::FlexibleMeter;
using ::qvf::qvf::MeterPeakValue;
using ::qvf::qvf::XmlFlexibleMeter;
using ::qvf::qvf::XmlMeterFlexMultiChannel;

namespace
{
// The colours the tests expect of lit segments: red for the top segment only, yellow for any other
// segment at -9 dB or above, and gold below that, as the first test checks case by case.
const juce::Colour red (0xffff0000);
const juce::Colour yellow (0xffe6e600);
const juce::Colour gold (0xffa88622);

// Converts decibels to linear gain as 10^(dB/20): 0 dB gives 1.0, -6 dB about 0.501, -12 dB about
// 0.251. The meter's thresholds are compared against these values.
float gainOf (float decibels)
{
    return (float) std::pow (10.0, decibels / 20.0);
}

/** One paint of the meter, as its timer would cause. */
juce::Image paintOnce (juce::Component& meter)
{
    // The tests count calls to this as steps of the meter's release and hold, since its level and
    // held peak change when it is painted.
    return renderComponent (meter);
}

bool paintedAlike (const juce::Image& a, const juce::Image& b)
{
    // Images of different bounds differ at once, which also keeps the loops below from reading
    // outside either image.
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (pixelAt (a, x, y) != pixelAt (b, x, y))
                return false;

    return true;
}

// Builds a block whose listed channels alternate +0.5·peak and -1·peak, so each channel's largest
// magnitude is exactly its peak. For example, peak 0.5 gives samples 0.25 and -0.5, and a meter
// that takes magnitudes reads 0.5.
juce::AudioBuffer<float> blockOf (int channels, std::initializer_list<float> peaks, int samples = 64)
{
    juce::AudioBuffer<float> block (channels, samples);
    // The buffer's constructor leaves its samples undefined, so clearing is what keeps channels
    // without a listed peak silent.
    block.clear();
    int channel = 0;

    for (auto peak : peaks)
    {
        for (int i = 0; i < samples; ++i)
            block.setSample (channel, i, (i % 2 == 0 ? 0.5f : -1.0f) * peak);

        ++channel;
    }

    return block;
}
} // namespace

// Each segment takes 3 rows, and an own readout takes a 14-row strip below the bar. A 30-row meter
// with its own readout keeps 16 rows and fits 5 segments. Without it, the meter keeps all 30 rows
// and fits 10. Steps are 1 dB down to -9 dB, then 3 dB each.
TEST (FlexibleMeterTest, segmentCountThresholdsAndColoursFollowTheHeightWithAndWithoutOwnReadout)
{
    struct Case
    {
        int height;
        bool ownReadout;
        int barAreaHeight;
        std::vector<float> decibels;
    };

    const Case cases[] = {
        { 30, true, 16, { 0, -1, -2, -3, -4 } },
        { 30, false, 30, { 0, -1, -2, -3, -4, -5, -6, -7, -8, -9 } },
        { 39, false, 39, { 0, -1, -2, -3, -4, -5, -6, -7, -8, -9, -12, -15, -18 } },
    };

    // A readout handed in from outside means the meter draws no label of its own, so the bar takes
    // the whole height.
    MeterPeakValue shared;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.height) + (c.ownReadout ? " own" : " shared"));
        FlexibleMeter meter;
        // Passing nullptr keeps the meter's own readout, which is what adds the 14-row label.
        meter.setReadout (c.ownReadout ? nullptr : &shared);
        meter.setSize (20, c.height);

        EXPECT_EQ (meter.getBarAreaHeight(), c.barAreaHeight);
        EXPECT_EQ (meter.getLabelHeight(), c.ownReadout ? 14 : 0);
        ASSERT_EQ (meter.getSegmentCount(), (int) c.decibels.size());

        for (int i = 0; i < meter.getSegmentCount(); ++i)
        {
            const auto db = c.decibels[(size_t) i];
            EXPECT_NEAR (meter.getThreshold (i), gainOf (db), 1.0e-6f) << "segment " << i;
            // Segment 0 is always red. Any other segment is yellow from -9 dB upwards and gold
            // below, e.g. segment 10 at -12 dB is gold.
            const auto expected = i == 0 ? red : (db >= -9.0f ? yellow : gold);
            EXPECT_EQ (meter.getSegmentColour (i), expected) << "segment " << i;
        }
    }

    FlexibleMeter tall;
    // With its own readout, a 100-row meter keeps 86 rows for the bar: 86 / 3 rounds down to 28
    // segments.
    tall.setSize (20, 100);
    EXPECT_EQ (tall.getSegmentCount(), 28);
}

TEST (FlexibleMeterTest, aLevelAtTheMinusNineThresholdLightsThatSegmentAndEveryQuieterOne)
{
    MeterPeakValue shared;
    FlexibleMeter meter;
    meter.setReadout (&shared);
    // Without the border, segment i starts at row 3·i with no inset. Rows 3·i and 3·i+1 are lit,
    // and row 3·i+2 is the gap.
    meter.setBorder (false);
    meter.setSize (20, 39);
    // The level sits exactly on segment 9's threshold (-9 dB), so this checks that reaching a
    // threshold, not only passing it, lights the segment.
    meter.setLatestPeak (meter.getThreshold (9));

    const auto image = paintOnce (meter);

    // Row 0 is the top segment at 0 dB, and row 25 belongs to segment 8 at -8 dB; both stay dark.
    EXPECT_EQ (pixelAt (image, 10, 0).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 10, 3 * 8 + 1).getAlpha(), 0);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 3 * 9), yellow));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 3 * 9 + 1), yellow));
    // The gap between segments stays dark; the next segment down stands at -12 dB, in gold.
    EXPECT_EQ (pixelAt (image, 10, 3 * 9 + 2).getAlpha(), 0);
    EXPECT_NEAR (meter.getThreshold (10), gainOf (-12.0f), 1.0e-6f);
    // Segment 10 starts at row 30 and is lit, because -12 dB is below the peak. It is gold,
    // because it lies under -9 dB.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 3 * 10), gold));
}

TEST (FlexibleMeterTest, theBorderDrawsTheBevelAndInsetsTheSegments)
{
    FlexibleMeter meter;
    meter.setSize (30, 60);
    meter.setLatestPeak (1.0f);
    const auto image = paintOnce (meter);

    // A 30-wide meter with the border keeps a 5-pixel inset on each side, leaving a 20-pixel bar.
    EXPECT_EQ (meter.getBarX(), 5);
    EXPECT_EQ (meter.getBarWidth(), 20);
    // The dark top edge, half a pixel wide at the frame, and no segment in the inset.
    EXPECT_GT (pixelAt (image, 2, 0).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 2, 0).getRed(), 0);
    // The top segment begins one row down, at the bar's left edge. The column just left of it
    // stays unlit.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, 1), red));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 4, 1), red));
}

TEST (FlexibleMeterTest, levelRisesAtOnceFallsByPointEightPerPaintAndTheHoldCountsPaints)
{
    FlexibleMeter meter;
    meter.setSize (20, 100);
    auto& readout = meter.getReadout();

    // A peak of 1.2 is above full scale, so the readout takes the longer clip hold and the clip
    // colour.
    meter.setLatestPeak (1.2f);
    const auto clipped = paintOnce (meter);
    // The rise and the first release happen in the same paint: the level shows 1.2 × 0.8 = 0.96,
    // not 1.2.
    EXPECT_FLOAT_EQ (meter.getLevel(), 1.2f * 0.8f);
    EXPECT_FLOAT_EQ (readout.getHeldPeak(), 1.2f);
    EXPECT_EQ (readout.getHoldCount(), MeterPeakValue::clipHoldCount);
    EXPECT_EQ (readout.getTextColour(), MeterPeakValue::clipColour);
    // 20·log10(1.2) ≈ 1.58, shown with one decimal as "1.6".
    EXPECT_EQ (readout.getText(), juce::String (20.0 * std::log10 (1.2), 1));
    // Row 81 is segment 27, the bottom one, which is gold and lit.
    EXPECT_TRUE (coloursMatch (pixelAt (clipped, 10, 3 * 27), gold));

    // Silence after the clip: the held peak stands for its 64 paints, the level falls.
    meter.setLatestPeak (0.0f);
    // Mirrors the meter step by step: a level already under floorLevel snaps to zero, and then
    // every paint scales it by 0.8. So 0.96 becomes 0.768, then 0.6144.
    auto expectedLevel = 1.2f * 0.8f;

    // The paint above plus these clipHoldCount - 1 paints make up the whole clip hold.
    for (int paint = 1; paint < MeterPeakValue::clipHoldCount; ++paint)
    {
        paintOnce (meter);
        expectedLevel = expectedLevel < FlexibleMeter::floorLevel ? 0.0f : expectedLevel;
        expectedLevel *= 0.8f;
        ASSERT_NEAR (meter.getLevel(), expectedLevel, 1.0e-6f) << "paint " << paint;
        ASSERT_FLOAT_EQ (readout.getHeldPeak(), 1.2f) << "paint " << paint;
    }

    paintOnce (meter);
    // One paint past the hold, the held peak starts to fall, and the readout goes back to its
    // normal text colour.
    EXPECT_LT (readout.getHeldPeak(), 1.2f);
    EXPECT_EQ (readout.getTextColour(), MeterPeakValue::textColour);
}

TEST (FlexibleMeterTest, aHigherLevelReplacesTheHeldPeakAtOnceAndALowerOneAfterSixteenPaints)
{
    FlexibleMeter meter;
    meter.setSize (20, 100);
    auto& readout = meter.getReadout();

    // 0.5 is below full scale, so it takes the shorter holdCount rather than the clip hold.
    meter.setLatestPeak (0.5f);
    paintOnce (meter);
    EXPECT_FLOAT_EQ (readout.getHeldPeak(), 0.5f);
    EXPECT_EQ (readout.getHoldCount(), MeterPeakValue::holdCount);

    meter.setLatestPeak (0.0f);

    // With the first paint, holdCount paints in all keep the peak held. The next one releases it.
    for (int paint = 0; paint < MeterPeakValue::holdCount - 1; ++paint)
        paintOnce (meter);

    EXPECT_FLOAT_EQ (readout.getHeldPeak(), 0.5f);
    paintOnce (meter);
    EXPECT_LT (readout.getHeldPeak(), 0.5f);
}

TEST (FlexibleMeterTest, aLevelBelowMinusNinetySixSnapsToSilenceAndTheReadoutShowsMinusInfinity)
{
    FlexibleMeter meter;
    meter.setSize (20, 100);
    // -100 dB is a gain of 1e-5, under the -96 dB floor.
    meter.setLatestPeak (gainOf (-100.0f));
    paintOnce (meter);

    EXPECT_EQ (meter.getLevel(), 0.0f);
    EXPECT_EQ (meter.getReadout().getHeldPeak(), 0.0f);
    // The expected text is whatever juce::String makes of minus infinity at one decimal, not a
    // fixed literal.
    EXPECT_EQ (meter.getReadout().getText(), juce::String (-std::numeric_limits<double>::infinity(), 1));
}

TEST (FlexibleMeterTest, theOwnReadoutDrawsInTheStripBelowTheSegmentsInRedAfterAClip)
{
    FlexibleMeter meter;
    meter.setBorder (false);
    // With its own readout, a 100-row meter draws its label in rows 86 to 99.
    meter.setSize (60, 100);
    // A peak of 2.0 clips, so the readout text takes the clip colour.
    meter.setLatestPeak (2.0f);
    const auto image = paintOnce (meter);

    int redPixels = 0;

    for (int y = 86; y < 100; ++y)
        for (int x = 0; x < 60; ++x)
            if (pixelAt (image, x, y).getRed() > 200 && pixelAt (image, x, y).getGreen() < 60 && pixelAt (image, x, y).getAlpha() > 200)
                ++redPixels;

    // Counts strongly red, nearly opaque pixels in the strip. A few are enough, since the text is
    // small and anti-aliased.
    EXPECT_GT (redPixels, 5);
}

TEST (FlexibleMeterTest, theReadoutShowsDecibelsWithOneDecimalAndZeroWithoutASign)
{
    // The readout rounds to one decimal. Values that round to zero, from either side, show as
    // "0.0", never "-0.0": -0.0496 dB shows "0.0", while -0.052 dB shows "-0.1". 0.5 is -6.02 dB.
    const struct
    {
        float peak;
        const char* text;
    } rows[] = {
        { 1.0f, "0.0" },
        { 0.9995f, "0.0" }, // -0.004 dB
        { 0.9943f, "0.0" }, // -0.0496 dB
        { 0.994f, "-0.1" }, // -0.052 dB
        { 1.005f, "0.0" },  // +0.043 dB
        { 1.2f, "1.6" },
        { 0.5f, "-6.0" },
    };

    for (const auto& row : rows)
    {
        MeterPeakValue readout;
        readout.feed (row.peak);
        EXPECT_EQ (readout.getText(), juce::String (row.text)) << row.peak;
    }
}

TEST (FlexibleMeterTest, theReadoutRepaintsOnlyWhenItsHeldPeakChanged)
{
    MeterPeakValue readout;
    // A new readout reports a change, and so does one whose held peak has just been set.
    EXPECT_TRUE (readout.hasChanged());
    readout.feed (0.5f);
    EXPECT_TRUE (readout.hasChanged());
    // The flag clears only once the message loop has run, so the loop is pumped until it does.
    pumpUntil ([&]
               { return ! readout.hasChanged(); });
    readout.feed (0.25f);
    // 0.25 is below the held 0.5, which is still inside its hold, so the held peak and the flag
    // stay as they were.
    EXPECT_FALSE (readout.hasChanged());
}

//==============================================================================
TEST (XmlFlexibleMeterTest, theLevelMessageDrivesTheMeterAndEndsWithTheWidget)
{
    WidgetContext context;
    context.defineElement ("meter", XmlFlexibleMeter::typeName);
    auto built = context.build();
    // The widget's component is the meter itself, so a level message lands directly on what is
    // painted.
    auto& meterWidget = built->get<XmlFlexibleMeter> ("meter");

    ASSERT_EQ (meterWidget.getComponent(), &meterWidget.getMeter());
    context.send (XmlFlexibleMeter::levelMessage, 0.5);
    EXPECT_FLOAT_EQ (meterWidget.getMeter().getLatestPeak(), 0.5f);
    // The level also arrives as text, which the widget reads as a number.
    context.send (XmlFlexibleMeter::levelMessage, "0.25");
    EXPECT_FLOAT_EQ (meterWidget.getMeter().getLatestPeak(), 0.25f);

    // A message sent after the widget is gone must reach nothing. The test expects only that the
    // send survives.
    built.reset();
    context.send (XmlFlexibleMeter::levelMessage, 1.0);
}

TEST (XmlFlexibleMeterTest, aLevelMessageThatIsNotAFiniteNumberCountsAsSilenceAndAnEnormousOneStillFalls)
{
    WidgetContext context;
    context.defineElement ("meter", XmlFlexibleMeter::typeName);
    auto built = context.build();
    auto& meter = built->get<XmlFlexibleMeter> ("meter").getMeter();
    meter.setSize (20, 100);

    // A reference paint before any level has arrived, to compare the dark bar against.
    const auto silent = paintOnce (meter);

    for (const auto notFinite : { std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN() })
    {
        SCOPED_TRACE (juce::String (notFinite));
        context.send (XmlFlexibleMeter::levelMessage, 0.5);
        context.send (XmlFlexibleMeter::levelMessage, notFinite);
        // Each non-finite level replaces the 0.5 sent just before it with silence, not with the
        // previous peak.
        EXPECT_EQ (meter.getLatestPeak(), 0.0f);

        // The higher peak sent before still shows once; after it the bar is dark again.
        paintOnce (meter);
        // Paints until the level has fallen to zero. The 100-paint bound keeps the loop finite if
        // the release ever stalled.
        for (int paint = 0; paint < 100 && meter.getLevel() > 0.0f; ++paint)
            paintOnce (meter);

        EXPECT_EQ (meter.getLevel(), 0.0f);
        EXPECT_TRUE (paintedAlike (paintOnce (meter), silent));
    }

    // Beyond the range of a float: the loudest level a float holds, falling once it is gone.
    context.send (XmlFlexibleMeter::levelMessage, 1.0e300);
    // 1e300 does not fit in a float, so the peak is clamped to the largest finite float rather
    // than becoming infinity.
    EXPECT_EQ (meter.getLatestPeak(), std::numeric_limits<float>::max());
    paintOnce (meter);
    // Scaling float max by the release factor stays finite, so the level can still fall from
    // there.
    EXPECT_TRUE (std::isfinite (meter.getLevel()));

    context.send (XmlFlexibleMeter::levelMessage, 0.0);
    const auto before = meter.getLevel();
    paintOnce (meter);
    EXPECT_LT (meter.getLevel(), before);
}

//==============================================================================
namespace
{
/** Multi-channel meters, each built from a definition of its own, over a manager with "input"
    and "output" streams. */
struct MultiChannelFixture : public ::testing::Test
{
    // The manager looks streams up by name through this registry, so both streams are entered
    // before any widget is built.
    MultiChannelFixture()
    {
        registry["input"] = &input;
        registry["output"] = &output;
    }

    // Each widget gets a context and definition of its own, all sharing one manager. The stream
    // and border properties are set on the definition before the widget is built from it.
    BuiltWidget<XmlMeterFlexMultiChannel> make (const juce::String& stream, bool border = false)
    {
        auto context = std::make_unique<WidgetContext>();
        context->config.streamListenerManager = manager.get();
        auto gui = UiDefinition (context->defineElement ("meters", XmlMeterFlexMultiChannel::typeName)).getGui();
        gui.setProperty ("stream", stream, nullptr);
        gui.setProperty ("border", border, nullptr);
        return { std::move (context), "meters" };
    }

    static void push (::qvf::AudioStream& stream, const juce::AudioBuffer<float>& block)
    {
        // pushBlock fails when no one reads the stream. An ASSERT in this void helper ends only
        // the helper, not the calling test.
        ASSERT_TRUE (stream.pushBlock (block));
    }

    ::qvf::AudioStream input { "input" }, output { "output" };
    AudioStreamListenerManager::StreamRegistry registry;
    // Declared after the registry and streams, so it is destroyed before them while the registry
    // it points to still exists.
    std::unique_ptr<AudioStreamListenerManager> manager = std::make_unique<AudioStreamListenerManager> (&registry);
};

using MultiChannelMeterTest = MultiChannelFixture;
} // namespace

TEST_F (MultiChannelMeterTest, withoutBlocksItLaysOutNothingThenOneMeterPerChannelSideBySide)
{
    // The meters are created from the first block's channel count, so there are none before a
    // block is delivered.
    auto widget = make ("output");
    widget->setSize (100, 80);
    EXPECT_EQ (widget->getNumMeters(), 0);
    EXPECT_TRUE (widget->getReadout().getBounds().isEmpty());

    push (output, blockOf (3, { 0.5f, 0.25f, 1.0f }));
    // Pushed blocks reach the widget only when the manager's timer callback runs.
    manager->timerCallback();

    ASSERT_EQ (widget->getNumMeters(), 3);
    // 100 pixels hold three 32-wide meters with 1-pixel gaps: x = 1, 34, 67, ending at 99. The
    // height is 80 minus the 14-row shared readout, giving 66.
    EXPECT_EQ (widget->getMeter (0).getBounds(), juce::Rectangle<int> (1, 0, 32, 66));
    EXPECT_EQ (widget->getMeter (1).getBounds(), juce::Rectangle<int> (34, 0, 32, 66));
    EXPECT_EQ (widget->getMeter (2).getBounds(), juce::Rectangle<int> (67, 0, 32, 66));
    EXPECT_EQ (widget->getReadout().getBounds(), juce::Rectangle<int> (0, 66, 100, 14));
    EXPECT_FLOAT_EQ (widget->getMeter (0).getLatestPeak(), 0.5f);
    EXPECT_FLOAT_EQ (widget->getMeter (1).getLatestPeak(), 0.25f);
    EXPECT_FLOAT_EQ (widget->getMeter (2).getLatestPeak(), 1.0f);
    // Every meter shares the widget's one readout, so none draws its own label, and without a
    // border the bar starts at x = 0.
    EXPECT_EQ (&widget->getMeter (1).getReadout(), &widget->getReadout());
    EXPECT_EQ (widget->getMeter (1).getLabelHeight(), 0);
    EXPECT_EQ (widget->getMeter (1).getBarX(), 0);

    const auto image = renderComponent (*widget);
    // Columns 0 and 99 are the margins outside the meters. Column 70 lies in the third meter, fed
    // 1.0, whose top segment is lit red.
    EXPECT_EQ (pixelAt (image, 0, 1).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 99, 1).getAlpha(), 0);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 70, 1), red));
}

TEST_F (MultiChannelMeterTest, aClearBlockZeroesEveryChannelAndAnotherChannelCountRebuildsTheMeters)
{
    auto widget = make ("output", true);
    widget->setSize (100, 80);
    push (output, blockOf (2, { 0.5f, 0.5f }));
    manager->timerCallback();
    ASSERT_EQ (widget->getNumMeters(), 2);
    auto* first = &widget->getMeter (0);
    // With the border on, each meter's bar is inset by borderInset.
    EXPECT_EQ (first->getBarX(), FlexibleMeter::borderInset);

    juce::AudioBuffer<float> clear (2, 64);
    clear.clear();
    // Delivered directly rather than through the manager. A silent block of the same channel count
    // zeroes each peak and keeps the same meter objects.
    widget->processStreamBlock ("output", clear, 48000.0);
    EXPECT_EQ (widget->getMeter (0).getLatestPeak(), 0.0f);
    EXPECT_EQ (widget->getMeter (1).getLatestPeak(), 0.0f);
    EXPECT_EQ (&widget->getMeter (0), first);

    // A different channel count rebuilds the meters. The child count of 4 is the three meters plus
    // the shared readout.
    widget->processStreamBlock ("output", blockOf (3, { 0.1f, 0.2f, 0.3f }), 48000.0);
    ASSERT_EQ (widget->getNumMeters(), 3);
    EXPECT_FLOAT_EQ (widget->getMeter (2).getLatestPeak(), 0.3f);
    EXPECT_EQ (widget->getNumChildComponents(), 4);
}

TEST_F (MultiChannelMeterTest, aConfigureUnderAnotherStreamLeavesTheOldStream)
{
    auto widget = make ("output");
    widget->setSize (100, 80);
    widget->getDefinition().getGui().setProperty ("stream", "input", nullptr);
    // Reconfiguring after the definition's stream changed moves the widget's listening from
    // "output" to "input".
    widget->configure();

    EXPECT_FALSE (output.pushBlock (blockOf (2, { 0.5f, 0.5f }))) << "nobody listens to it any more";
    push (input, blockOf (1, { 0.25f }));
    manager->timerCallback();

    ASSERT_EQ (widget->getNumMeters(), 1);
    EXPECT_FLOAT_EQ (widget->getMeter (0).getLatestPeak(), 0.25f);
}

// A widget leaves the manager as it goes: the manager delivers to the widgets left and stops
// reading a stream when the last of them has gone; a widget that outlives its manager leaves
// nothing when it goes.
TEST_F (MultiChannelMeterTest, aWidgetDestroyedBeforeItsManagerIsNoLongerDelivered)
{
    auto widget = make ("output");
    auto other = make ("output");
    other->setSize (100, 80);
    // Destroying one of two listeners must leave the other still delivered.
    widget.reset();
    push (output, blockOf (2, { 0.5f, 0.5f }));
    manager->timerCallback();
    ASSERT_EQ (other->getNumMeters(), 2);
    EXPECT_FLOAT_EQ (other->getMeter (0).getLatestPeak(), 0.5f);

    other.reset();
    // With no widget left, the manager no longer reads "output", so pushes fail.
    EXPECT_FALSE (output.pushBlock (blockOf (2, { 0.25f, 0.25f }))) << "the stream is still read with no widget left";

    auto later = make ("output");
    push (output, blockOf (2, { 0.25f, 0.25f }));
    // The manager goes while a widget still listens. Afterwards the stream has no reader, and
    // destroying the widget later must not reach the gone manager.
    manager.reset();
    EXPECT_FALSE (output.pushBlock (blockOf (2, { 0.25f, 0.25f }))) << "the stream is still read with its manager gone";
    later.reset();
}

// The bar also keeps to that peak through a second paint that comes before the next tick, as it
// does after one long block: a paint early or a tick late on a busy machine does not drop it.
TEST_F (MultiChannelMeterTest, theLevelAndPeakOfATickCoverEveryBlockThatArrivedInIt)
{
    // A 0 dBFS sine of 1 kHz at 48 kHz in blocks of one sample for a whole tick: the last of them
    // is far below full scale. A 0 dBFS click in each of the first four of five 512-sample blocks.
    const auto sine = [] (int i)
    { return (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / 48000.0); };
    // Clicks land at samples 100, 612, 1124 and 1636, in blocks 0 to 3. Block 4 (samples 2048 to
    // 2559) is silent, so the last block alone would read zero.
    const auto click = [] (int i)
    { return i < 4 * 512 && i % 512 == 100 ? 1.0f : 0.0f; };

    const struct
    {
        const char* name;
        int blockLength, numBlocks;
        std::function<float (int)> signal;
    } cases[] = {
        { "host block of 1", 1, 2400, sine },
        { "click early in the tick", 512, 5, click },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto widget = make ("output");
        widget->setSize (40, 80);

        for (int b = 0; b < c.numBlocks; ++b)
        {
            // Both channels get the same signal, sampled at its position in the whole tick.
            juce::AudioBuffer<float> block (2, c.blockLength);

            for (int i = 0; i < c.blockLength; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, c.signal (b * c.blockLength + i));

            push (output, block);
        }

        // One tick delivers every block pushed since the last one. The meter's peak must be the
        // largest over all of them, not the last block's.
        manager->timerCallback();
        ASSERT_EQ (widget->getNumMeters(), 2);
        renderComponent (widget->getMeter (0));

        // The sine reaches 1.0 at sample 12, where 2π·1000·12/48000 = π/2, and the clicks are
        // exactly 1.0. So the held peak is full scale and shows "0.0".
        EXPECT_NEAR (widget->getReadout().getHeldPeak(), 1.0f, 1.0e-4f);
        EXPECT_EQ (widget->getReadout().getText(), juce::String (0.0, 1));
        // After one paint, a peak of 1.0 shows as 1.0 × releaseFactor.
        EXPECT_NEAR (widget->getMeter (0).getLevel(), FlexibleMeter::releaseFactor, 1.0e-4f);

        renderComponent (widget->getMeter (0));
        EXPECT_NEAR (widget->getMeter (0).getLevel(), FlexibleMeter::releaseFactor, 1.0e-4f) << "a second paint before the next tick";
    }
}

TEST_F (MultiChannelMeterTest, anInfiniteOrNaNSampleLeavesTheMeterReadingNormallyAfterwards)
{
    for (const auto odd : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (juce::String (odd));
        auto widget = make ("output");
        widget->setSize (40, 80);

        auto bad = blockOf (2, { 0.5f, 0.5f });
        // One odd sample per channel, at different places in the block.
        bad.setSample (0, 7, odd);
        bad.setSample (1, 9, odd);
        push (output, bad);

        // The odd block in a tick of its own, then normal ticks, each followed by a paint.
        for (int tick = 0; tick < 4; ++tick)
        {
            // Tick 0 delivers the odd block alone. Each later tick brings a normal 0.5 block.
            if (tick > 0)
                push (output, blockOf (2, { 0.5f, 0.5f }));

            manager->timerCallback();
            ASSERT_EQ (widget->getNumMeters(), 2);
            renderComponent (widget->getMeter (0));
            renderComponent (widget->getMeter (1));
        }

        // No trace of the odd sample is left: the held peak is the normal 0.5 (shown as -6.0 dB),
        // in the normal colour, not the clip colour.
        EXPECT_FLOAT_EQ (widget->getReadout().getHeldPeak(), 0.5f);
        EXPECT_EQ (widget->getReadout().getText(), juce::String (20.0 * std::log10 (0.5), 1));
        EXPECT_EQ (widget->getReadout().getTextColour(), MeterPeakValue::textColour);
        // Each meter's level is the last tick's 0.5 after one release step.
        EXPECT_FLOAT_EQ (widget->getMeter (0).getLevel(), 0.5f * FlexibleMeter::releaseFactor);
        EXPECT_FLOAT_EQ (widget->getMeter (1).getLevel(), 0.5f * FlexibleMeter::releaseFactor);
    }
}
} // namespace FlexibleMeterTests
