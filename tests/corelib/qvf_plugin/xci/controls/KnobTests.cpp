// The knob and its look: scale, dots, body and value ring probed where the drawing puts them, the
// size-keyed cache, and the knob's own look-and-feel at JUCE shutdown.
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/RotaryGeometry.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// A 202 x 202 knob: d = 200, square (2, 2, 200, 200), unit 20 / 3.
constexpr int knobSize = 202;
constexpr float d = 200.0f;
const juce::Point<float> centre { 102.0f, 102.0f };
constexpr float pi = juce::MathConstants<float>::pi;
constexpr float startAngle = 1.2f * pi, endAngle = 2.8f * pi; // juce::Slider's defaults

// Body square 200 - 2 x 16 = 168 wide: the ring spans radius 0.88 x 84 to 84.
constexpr float ringRadius = 0.94f * 84.0f;
// Inner rectangle: 168 less twice the ring gap (0.072 x 200).
constexpr float innerRadius = (168.0f - 2.0f * 14.4f) / 2.0f;

// There are 21 tick positions, i from 0 to 20, each 5% of the sweep apart. i = 10 falls at 2.0 pi,
// and i = 20 at the end angle.
float tickAngle (int i) { return startAngle + (float) i * 0.05f * (endAngle - startAngle); }

// This samples the pixel under a point on a circle around the knob's centre, truncating the
// coordinates to whole pixels.
juce::Colour probe (const juce::Image& image, float radius, float angle)
{
    const auto point = qvf::pointOnCircle (centre, radius, angle);
    return pixelAt (image, (int) point.x, (int) point.y);
}

// Hue alone decides this, so the end dot still counts as yellow when a shadow darkens it.
bool isYellowish (juce::Colour c) { return c.getRed() > 150 && c.getGreen() > 150 && c.getBlue() < 100; }

class KnobTest : public ::testing::Test
{
protected:
    // With no text box the knob uses the whole 202 square, and every test starts at value 0.5.
    KnobTest()
    {
        knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
        knob.setRange (0.0, 1.0);
        knob.setSize (knobSize, knobSize);
        knob.setValue (0.5, juce::dontSendNotification);
    }

    // Yellow (the look's table) at the alpha of a knob without the mouse over it.
    juce::Colour ringColour() const { return juce::Colours::yellow.withAlpha ((juce::uint8) 0xcc); }

    qvf::test::PinnedColourScheme scheme;
    qvf::Knob knob;
};

//==============================================================================
TEST_F (KnobTest, isARotaryKnobDrawnByItsOwnLook)
{
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    ASSERT_NE (knob.knobLaf, nullptr);
    EXPECT_EQ (&knob.getLookAndFeel(), knob.knobLaf.get());
    // The body colour defaults to 0xff333333.
    EXPECT_EQ (knob.bodyColour, juce::Colour (0xff333333));
}

TEST_F (KnobTest, valueArcRunsFromTheStartToTheValue)
{
    // At value 0.5 the arc ends at 2.0 pi. The probe at 1.6 pi lies on the lit part, and the one
    // at 2.4 pi lies past the value.
    const auto image = renderComponent (knob);
    const juce::Colour track (0xff555555);

    // Value 0.5: the arc ends straight up.
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 1.6f * pi), track.overlaidWith (ringColour()), 3));
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 2.4f * pi), track, 3)) << "past the value: bare track";
}

TEST_F (KnobTest, withMidpointTheArcRunsFromTheMiddleTowardsTheValue)
{
    knob.midpoint = true;
    const juce::Colour track (0xff555555);

    // The value angle is 1.2 pi + 0.75 x 1.6 pi = 2.4 pi. With midpoint on, 2.2 pi (between the
    // middle and the value) is lit, while 1.8 pi on the other side is bare.
    knob.setValue (0.75, juce::dontSendNotification); // value angle 2.4 pi
    auto image = renderComponent (knob);
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 2.2f * pi), track.overlaidWith (ringColour()), 3));
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 1.8f * pi), track, 3));

    knob.setValue (0.25, juce::dontSendNotification); // value angle 1.6 pi
    image = renderComponent (knob);
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 1.8f * pi), track.overlaidWith (ringColour()), 3));
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 2.2f * pi), track, 3));
}

TEST_F (KnobTest, dotsLightWithTheValueAndTheMidpoint)
{
    struct Case
    {
        const char* description;
        bool midpoint;
        double value;
        bool startLit, middleDot, endLit;
    };

    // Without midpoint the start dot is always lit. With midpoint it is lit only at value 0 and
    // the middle dot is shown. The end dot is lit only at value 1.
    const Case cases[] = {
        { "no midpoint, at the start", false, 0.0, true, false, false },
        { "no midpoint, half way", false, 0.5, true, false, false },
        { "no midpoint, at the end", false, 1.0, true, false, true },
        { "midpoint, at the start", true, 0.0, true, true, false },
        { "midpoint, half way", true, 0.5, false, true, false },
        { "midpoint, at the end", true, 1.0, false, true, true },
    };

    // This is the expected look of an unlit dot: mid grey at half alpha.
    const auto faint = juce::Colour (0xff808080).withAlpha ((juce::uint8) 0x80);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.description);
        knob.midpoint = c.midpoint;
        knob.setValue (c.value, juce::dontSendNotification);
        const auto image = renderComponent (knob);

        // The dots sit at 0.5128205 d, beyond the ticks, which lie at 0.4775 d.
        const auto startDot = probe (image, 0.5128205f * d, tickAngle (0));
        EXPECT_TRUE (coloursMatch (startDot, c.startLit ? ringColour() : faint, 3));

        // The end dot sits in the cast shadow: judge its hue.
        EXPECT_EQ (isYellowish (probe (image, 0.5128205f * d, tickAngle (20))), c.endLit);

        const auto middle = probe (image, 0.5f * d, tickAngle (10));
        // Without midpoint, the middle position holds an ordinary even tick instead. It is checked
        // at the tick radius with a wide tolerance of 60.
        if (c.middleDot)
            EXPECT_TRUE (coloursMatch (middle, ringColour(), 3));
        else
            EXPECT_TRUE (coloursMatch (probe (image, 0.4775f * d, tickAngle (10)), juce::Colour (0xff808080), 60))
                << "an ordinary even tick";
    }
}

TEST_F (KnobTest, ticksAlternateStrongAndFaint)
{
    const auto image = renderComponent (knob);
    const auto tickRadius = 0.4775f * d;

    // Tick 4 is even and drawn stronger than tick 5, which is odd but still above alpha 0x20. The
    // gap between them is transparent.
    const auto even = probe (image, tickRadius, tickAngle (4));
    const auto odd = probe (image, tickRadius, tickAngle (5));
    const auto between = probe (image, tickRadius, 0.5f * (tickAngle (4) + tickAngle (5)));

    EXPECT_GT (even.getAlpha(), odd.getAlpha());
    EXPECT_GT (odd.getAlpha(), 0x20);
    EXPECT_EQ (between.getAlpha(), 0);
    EXPECT_EQ (probe (image, 0.43f * d, tickAngle (4)).getAlpha(), 0) << "ticks start at 0.455 d";
}

TEST_F (KnobTest, bodyIsDarkAndOpaqueAndTakesTheBodyColour)
{
    auto image = renderComponent (knob);
    // The body is probed 10 pixels inside the inner radius, at 1.5 pi.
    const auto body = probe (image, innerRadius - 10.0f, 1.5f * pi);
    EXPECT_EQ (body.getAlpha(), 0xff);
    EXPECT_LT (body.getBrightness(), 0.45f);

    knob.bodyColour = juce::Colour (0xff800000);
    image = renderComponent (knob);
    const auto red = probe (image, innerRadius - 10.0f, 1.5f * pi);
    // A dark red body colour must show through as red well above green.
    EXPECT_GT (red.getRed(), red.getGreen() + 20);
}

TEST_F (KnobTest, aDisabledKnobPaintsItsArcDarkAndItsDotsInTheRingColour)
{
    knob.setEnabled (false);
    const auto image = renderComponent (knob);

    // When disabled, the arc is drawn in 0xff202020, and the start dot keeps the ring colour.
    EXPECT_TRUE (coloursMatch (probe (image, ringRadius, 1.6f * pi), juce::Colour (0xff202020), 3));
    EXPECT_TRUE (coloursMatch (probe (image, 0.5128205f * d, tickAngle (0)), ringColour(), 3));
}

TEST_F (KnobTest, theGripFollowsTheSizeNotThePaint)
{
    // This probes 2 pixels outside the inner rectangle at angle 0, straight up, in the gap where
    // the grip would be drawn.
    const auto gripProbe = [] (const juce::Image& image)
    { return probe (image, innerRadius + 2.0f, 0.0f); };

    EXPECT_EQ (gripProbe (renderComponent (knob)).getAlpha(), 0) << "no grip: the ring gap is empty";

    knob.grip = true;
    // Turning on grip alone does not rebuild the cached geometry, which is keyed by size.
    EXPECT_EQ (gripProbe (renderComponent (knob)).getAlpha(), 0) << "same size: the cached geometry has no grip yet";

    // Moving the knob keeps its size, so the cache is still not rebuilt.
    knob.setBounds (knob.getBounds().translated (30, 0));
    EXPECT_EQ (gripProbe (renderComponent (knob)).getAlpha(), 0) << "a move alone does not rebuild";

    // The cache compares sizes when it paints: paint once at another size, then back at this one.
    knob.setSize (knobSize + 1, knobSize);
    juce::ignoreUnused (renderComponent (knob));
    knob.setSize (knobSize, knobSize);
    // Only after a paint at another size does a paint at this size draw the grip, in 0xff0a0a0a.
    EXPECT_TRUE (coloursMatch (gripProbe (renderComponent (knob)), juce::Colour (0xff0a0a0a), 3));
}

TEST_F (KnobTest, tinyKnobsDrawWithoutFailing)
{
    // A size of 0 gives no valid image; every other size here must render without failing.
    for (const auto size : { 0, 1, 2, 3, 8 })
    {
        knob.setSize (size, size);
        knob.grip = true;
        const auto image = renderComponent (knob);
        EXPECT_EQ (image.isValid(), size > 0);
    }
}

TEST (KnobLafTest, drawsNothingForASliderThatIsNotAKnob)
{
    // KnobLaf on a plain juce::Slider must leave all 3,600 pixels transparent.
    qvf::KnobLaf laf;
    juce::Slider slider (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    slider.setLookAndFeel (&laf);
    slider.setSize (60, 60);

    const auto image = renderComponent (slider);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ (pixelAt (image, x, y).getAlpha(), 0) << x << ", " << y;

    // The slider is detached from the local look before the locals unwind.
    slider.setLookAndFeel (nullptr);
}

// JUCE deletes its shutdown list while a knob still lives (a host unloading the library with an
// editor open): the knob's own look must not be on that list, or the knob deletes it a second time.
TEST (KnobShutdownDeathTest, aKnobAliveAtShutdownIsDestroyedOnce)
{
    // The threadsafe style runs the death test in a freshly started copy of the binary instead of
    // a plain fork of the current process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    // The knob is destroyed after deleteAll, inside the inner block. std::_Exit(0) then ends the
    // child without running static destructors, so exit code 0 means the knob's destruction itself
    // completed.
    EXPECT_EXIT (
        {
            {
                auto knob = std::make_unique<qvf::Knob>();
                knob->setSize (40, 40);
                juce::ignoreUnused (renderComponent (*knob));
                juce::DeletedAtShutdown::deleteAll();
            }
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}
} // namespace
