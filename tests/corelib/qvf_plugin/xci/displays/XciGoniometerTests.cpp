// The goniometer: repaint pacing, the sector of each kind of stereo pair, the scatter plot and
// centre line as drawn, wide and long blocks, and the stream subscription's lifetime.
#include "qvf_plugin/xci/displays/XciGoniometer.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include "corelib/qvf_plugin/common/BuiltWidget.h"
#include "support/ComponentSnapshot.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciGoniometerTests
{
using namespace qvf;
using namespace ::qvf::test;
using ::qvf::qvf::XciGoniometer;

namespace
{
juce::AudioBuffer<float> pairs (float left, float right, int samples = 512, int channels = 2)
{
    juce::AudioBuffer<float> block (channels, samples);
    block.clear();

    for (int i = 0; i < samples; ++i)
    {
        block.setSample (0, i, left);

        if (channels > 1)
            block.setSample (1, i, right);
    }

    return block;
}

struct GoniometerFixture : public ::testing::Test
{
    GoniometerFixture()
    {
        registry["input"] = &input;
        registry["output"] = &output;
    }

    BuiltWidget<XciGoniometer> make (juce::var source = "output", bool borders = false)
    {
        auto context = std::make_unique<WidgetContext>();
        context->config.streamListenerManager = manager.get();
        auto gui = UiDefinition (context->defineElement ("scope", XciGoniometer::typeName, { 0.0f, 0.0f, 208.0f, 108.0f })).getGui();

        if (! source.isVoid())
            gui.setProperty ("source", source, nullptr);

        gui.setProperty ("borders", borders, nullptr);
        return { std::move (context), "scope" };
    }

    ::qvf::AudioStream input { "input" }, output { "output" };
    AudioStreamListenerManager::StreamRegistry registry;
    std::unique_ptr<AudioStreamListenerManager> manager = std::make_unique<AudioStreamListenerManager> (&registry);
};

using XciGoniometerTest = GoniometerFixture;
} // namespace

TEST_F (XciGoniometerTest, aRepaintIsAskedForOncePerThousandTwentyFourSamples)
{
    auto widget = make();

    widget->processStreamBlock ("output", pairs (0.1f, 0.1f, 512), 48000.0);
    EXPECT_EQ (widget->getSamplesSinceRepaint(), 512);
    widget->processStreamBlock ("output", pairs (0.1f, 0.1f, 512), 48000.0);
    EXPECT_EQ (widget->getSamplesSinceRepaint(), 0);
    // A block of more than one period repaints once and carries only what lies beyond whole periods.
    widget->processStreamBlock ("output", pairs (0.1f, 0.1f, 3000), 48000.0);
    EXPECT_EQ (widget->getSamplesSinceRepaint(), 952);
}

TEST_F (XciGoniometerTest, blocksLongerThanARepaintPeriodNeverLetTheCountGrow)
{
    auto widget = make();

    for (const int length : { 1025, 2048, 8190, 8190, 3000, 65536 })
    {
        const auto before = widget->getSamplesSinceRepaint();
        widget->processStreamBlock ("output", pairs (0.1f, 0.1f, length), 48000.0);
        EXPECT_EQ (widget->getSamplesSinceRepaint(), (before + length) % XciGoniometer::samplesPerRepaint) << length;
    }

    // At the limits of an int, where a count carried from block to block would overflow.
    const auto most = std::numeric_limits<int>::max();
    const struct
    {
        int count, numSamples, expected;
    } cases[] = {
        { 0, 0, 0 },
        { 1023, 1, 0 },
        { 1023, most, 1022 },
        { 0, most, 1023 },
        { 512, most - 1023, 512 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (XciGoniometer::repaintCountAfter (c.count, c.numSamples), c.expected) << c.count << " + " << c.numSamples;
}

TEST_F (XciGoniometerTest, anInfiniteOrNaNSampleLeavesTheGainAndThePointPlotNormalAfterwards)
{
    for (const auto odd : { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN() })
    {
        SCOPED_TRACE (juce::String (odd));
        auto widget = make();
        widget->mouseUp (makeMouseEvent (*widget, { 50.0f, 50.0f }, { 50.0f, 50.0f }));
        ASSERT_TRUE (widget->isInPointMode());

        auto bad = pairs (-0.5f, -0.5f, 1000);
        bad.setSample (0, 10, odd);
        bad.setSample (1, 500, odd);
        ASSERT_TRUE (output.pushBlock (bad));
        manager->timerCallback();
        renderComponent (*widget);

        ASSERT_TRUE (output.pushBlock (pairs (-0.05f, -0.05f, 4000)));
        manager->timerCallback();
        const auto image = renderComponent (*widget);

        EXPECT_GT (widget->getGain(), 0.4f);
        EXPECT_LT (widget->getGain(), 0.6f);
        const auto history = widget->getHistory().snapshot();
        EXPECT_TRUE (std::isfinite (history.getMagnitude (0, ScopeHistoryBuffer::length)));

        // The quieter pairs land on the column above the origin, below the top.
        int goldAbove = 0;

        for (int y = 0; y < 104; ++y)
            for (int x = 103; x <= 105; ++x)
                if (pixelAt (image, x, y).getRed() > 100)
                    ++goldAbove;

        EXPECT_GT (goldAbove, 0);
    }
}

TEST_F (XciGoniometerTest, eachKindOfPairFallsInItsSector)
{
    struct Case
    {
        const char* name;
        float left, right;
        int sector; // -1: not shown
    };

    const Case cases[] = {
        { "mono, negative", -0.5f, -0.5f, 7 },
        { "mono, positive", 0.5f, 0.5f, -1 },
        { "left only, negative", -0.5f, 0.0f, 3 },
        { "right only, negative", 0.0f, -0.5f, 11 },
        { "antiphase, positive left", 0.5f, -0.5f, 0 },
        { "silence", 0.0f, 0.0f, -1 },
        { "not a number", std::nanf (""), -0.5f, -1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto widget = make();
        widget->processStreamBlock ("output", pairs (c.left, c.right, ScopeHistoryBuffer::length), 48000.0);
        renderComponent (*widget);

        for (int k = 0; k < XciGoniometer::numSectors; ++k)
            EXPECT_NEAR (widget->getBin (k), k == c.sector ? 0.1f * ScopeHistoryBuffer::length : 0.0f, 1.0f) << "sector " << k;
    }

    EXPECT_EQ (XciGoniometer::pairAngle (0.5f, -0.5f), 0.0f);
}

TEST_F (XciGoniometerTest, thePointPlotPutsAFullScaleMonoPairAtTheTopAboveTheOrigin)
{
    auto widget = make();
    EXPECT_EQ (widget->getOrigin(), juce::Point<float> (104.0f, 104.0f));

    widget->processStreamBlock ("output", pairs (-0.5f, -0.5f, ScopeHistoryBuffer::length), 48000.0);
    widget->mouseUp (makeMouseEvent (*widget, { 50.0f, 50.0f }, { 50.0f, 50.0f }));
    ASSERT_TRUE (widget->isInPointMode());

    const auto image = renderComponent (*widget);
    // After the gain every pair has magnitude sqrt 2, which lies beyond the rim and is not
    // drawn; the quieter early pairs while the gain rises are. The column above the origin
    // carries gold, nothing off it does.
    int goldAbove = 0;

    for (int y = 0; y < 104; ++y)
        if (pixelAt (image, 104, y).getRed() > 100)
            ++goldAbove;

    EXPECT_GT (goldAbove, 0);
    EXPECT_EQ (pixelAt (image, 60, 40).getAlpha(), 0);
    EXPECT_GT (widget->getGain(), 0.4f);
}

TEST_F (XciGoniometerTest, aQuietShownPairLandsOnTheOriginPixelAndTheCentreLineRunsDownToIt)
{
    auto widget = make();
    widget->mouseUp (makeMouseEvent (*widget, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 1, juce::ModifierKeys::rightButtonModifier));
    ASSERT_TRUE (widget->isInPointMode());
    // -160 dB, made up by at most 1 / 0.02: still below -96 dB.
    widget->processStreamBlock ("output", pairs (-1.0e-8f, -1.0e-8f, 2048), 48000.0);

    const auto image = renderComponent (*widget);
    EXPECT_GT (pixelAt (image, 104, 104).getRed(), 100);
    EXPECT_GT (pixelAt (image, 104, 104).getAlpha(), 100);

    const auto line = pixelAt (image, 104, 50);
    EXPECT_EQ (line.getAlpha(), 0x1a);
    EXPECT_EQ (pixelAt (image, 105, 50).getAlpha(), 0);
}

TEST_F (XciGoniometerTest, theHistogramFillsTheLargestSectorAcrossTheInnerWidth)
{
    auto widget = make();
    widget->processStreamBlock ("output", pairs (-0.5f, -0.5f, ScopeHistoryBuffer::length), 48000.0);
    const auto image = renderComponent (*widget);
    const auto blue = juce::Colour (0xff167bff);

    // Sector 7 stands straight up to the top of the 200 px disc, with its inner fifth empty.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 104, 10), blue, 40));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 104, 100), blue, 40));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 30, 80), blue, 40));
}

TEST_F (XciGoniometerTest, bordersFillTheGradientAndDrawTheInsetFrame)
{
    auto widget = make ("output", true);
    const auto image = renderComponent (*widget);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 50), juce::Colour (0xff353535), 8));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 4), schemeDeepRed, 4)) << pixelAt (image, 100, 4).toDisplayString (true);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 203, 103), juce::Colour (0xff2a1919), 6));
}

TEST_F (XciGoniometerTest, aWideLongBlockKeepsTheFirstTwoChannelsAndTheNewestSamples)
{
    auto widget = make();
    auto block = pairs (-0.5f, -0.5f, 12000, 3);

    for (int i = 0; i < 3000; ++i)
        block.setSample (0, i, 0.5f);

    widget->processStreamBlock ("output", block, 48000.0);
    renderComponent (*widget);
    EXPECT_NEAR (widget->getBin (7), 0.1f * ScopeHistoryBuffer::length, 1.0f);
}

TEST_F (XciGoniometerTest, aConfigureUnderAnotherSourceLeavesTheOldStreamAndNoSourceSubscribesNothing)
{
    auto widget = make();
    widget->getDefinition().getGui().setProperty ("source", "input", nullptr);
    widget->configure();

    EXPECT_FALSE (output.pushBlock (pairs (-0.5f, -0.5f, 100))) << "nobody listens to it any more";
    manager->timerCallback();
    EXPECT_EQ (widget->getSamplesSinceRepaint(), 0);
    ASSERT_TRUE (input.pushBlock (pairs (-0.5f, -0.5f, 100)));
    manager->timerCallback();
    EXPECT_EQ (widget->getSamplesSinceRepaint(), 100);

    auto silent = make (juce::var());
    EXPECT_FALSE (output.pushBlock (pairs (-0.5f, -0.5f, 100))) << "no source, no listener";
    manager->timerCallback();
    EXPECT_EQ (silent->getSamplesSinceRepaint(), 0);
}

// A widget leaves the manager as it goes: the manager delivers to the widgets left and stops
// reading a stream when the last of them has gone; a widget that outlives its manager leaves
// nothing when it goes.
TEST_F (XciGoniometerTest, aWidgetDestroyedBeforeItsManagerIsNoLongerDelivered)
{
    auto widget = make();
    auto other = make();
    widget.reset();
    ASSERT_TRUE (output.pushBlock (pairs (-0.5f, -0.5f, 100)));
    manager->timerCallback();
    EXPECT_EQ (other->getSamplesSinceRepaint(), 100);

    other.reset();
    EXPECT_FALSE (output.pushBlock (pairs (-0.5f, -0.5f, 100))) << "the stream is still read with no widget left";

    auto later = make();
    ASSERT_TRUE (output.pushBlock (pairs (-0.5f, -0.5f, 100)));
    manager.reset();
    EXPECT_FALSE (output.pushBlock (pairs (-0.5f, -0.5f, 100))) << "the stream is still read with its manager gone";
    later.reset();
}
} // namespace XciGoniometerTests
