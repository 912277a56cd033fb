/*
 * Tests the goniometer widget: the geometry of its inner area and origin, and the static maths
 * that turns a left/right pair into an angle, a sector index and a radius. It also covers how
 * blocks sent through processStreamBlock fill the sector bins, the point plot and the history
 * buffer. The Goniometer fixture builds the widget at 185 by 100 with source "output", and feed
 * sends blocks under that same stream name. A click toggles between the sector view and the point
 * plot.
 */
#include "panowrangler/ui/displays/XciPanoWranglerGoniometer.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;
// Expected angles in the tables are written as fractions of pi.
constexpr float halfTurn = juce::MathConstants<float>::pi;

struct Goniometer
{
    // The default settings select the "output" source, the stream name that feed delivers on.
    explicit Goniometer (std::initializer_list<std::pair<juce::Identifier, juce::var>> settings = { { "source", "output" } })
        : built (qvf::test::buildProductWidget<XciPanoWranglerGoniometer> ("PanoWranglerGoniometer", { 0, 0, 185, 100 }, settings)),
          widget (*built)
    {
    }

    /** A block of n copies of the pair (l, r). */
    void feed (float l, float r, int n = 9000)
    {
        // Channel 0 carries the left value and channel 1 the right, n identical pairs at 48 kHz.
        juce::AudioBuffer<float> block (2, n);

        for (int i = 0; i < n; ++i)
        {
            block.setSample (0, i, l);
            block.setSample (1, i, r);
        }

        widget.processStreamBlock ("output", block, 48000.0);
    }

    void click()
    {
        const auto now = juce::Time::getCurrentTime();
        // A synthetic single click at the widget's origin, sent straight to mouseUp without going
        // through the desktop's event dispatch.
        widget.mouseUp (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {}, {}, 1.0f, 0.0f, 0.0f,
                                          0.0f, 0.0f, &widget, &widget, now, {}, now, 1, false));
    }

    // built must stay declared before widget, because widget is initialised from *built.
    qvf::test::BuiltWidget<XciPanoWranglerGoniometer> built;
    XciPanoWranglerGoniometer& widget;
};

TEST (XciPanoWranglerGoniometerTest, geometryFollowsTheWidgetsSize)
{
    Goniometer g;
    // The inner area is inset 4 pixels on each side: 185 - 8 = 177 and 100 - 8 = 92. The origin
    // sits at half the width, 92.5, on the inner area's bottom edge, 4 + 92 = 96.
    EXPECT_EQ (g.widget.getInnerArea(), juce::Rectangle<int> (4, 4, 177, 92));
    EXPECT_EQ (g.widget.getOrigin(), juce::Point<float> (92.5f, 96.0f));

    const auto image = renderComponent (g.widget);
    const auto grid = XciPanoWranglerGoniometer::gridColour;
    EXPECT_TRUE (coloursMatch (pixelAt (image, 92, 10), grid)); // the vertical axis (92, 0, 1, 96)
    EXPECT_TRUE (coloursMatch (pixelAt (image, 20, 99), grid)); // the bottom row
    EXPECT_EQ (pixelAt (image, 120, 10).getAlpha(), 0);         // nothing else without a signal

    // At 4 by 4 the inset leaves nothing, so the area clamps to an empty rectangle, and rendering
    // must still succeed.
    g.widget.setSize (4, 4);
    EXPECT_EQ (g.widget.getInnerArea(), juce::Rectangle<int> (4, 4, 0, 0));
    renderComponent (g.widget);
}

TEST (XciPanoWranglerGoniometerTest, anglesPutMonoStraightUpAndTheSidesOnTheAxes)
{
    const struct
    {
        float l, r, angle;
        bool drawn;
    } rows[] = {
        { -1.0f, -1.0f, -halfTurn / 2.0f, true },       // mono, negative: straight up
        { 1.0f, 1.0f, halfTurn / 2.0f, false },         // mono, positive: lower half, skipped
        { -1.0f, 0.0f, -3.0f * halfTurn / 4.0f, true }, // upper-left axis
        { 0.0f, -1.0f, -halfTurn / 4.0f, true },        // upper-right axis
        { 1.0f, -1.0f, 0.0f, true },                    // horizontal, to the right
        { -1.0f, 1.0f, halfTurn, false },
        { 0.0f, 0.0f, halfTurn / 4.0f, false }, // silence
    };

    for (const auto& row : rows)
    {
        const auto a = XciPanoWranglerGoniometer::pairAngle (row.l, row.r);
        EXPECT_NEAR (a, row.angle, 1.0e-5f) << row.l << ", " << row.r;
        // Only pairs with an angle at or below zero are drawn. y grows downward on screen, so
        // those are the ones that land above the origin.
        EXPECT_EQ (a <= 0.0f, row.drawn) << row.l << ", " << row.r;
    }

    // A NaN sample gives a NaN angle rather than a valid direction.
    EXPECT_TRUE (std::isnan (XciPanoWranglerGoniometer::pairAngle (std::nanf (""), 1.0f)));
}

TEST (XciPanoWranglerGoniometerTest, sectorsRunFromTheLeftOverTheTopToTheRight)
{
    // The upper half maps left to right onto sectors 0 to 20, with -pi/2 at 10. An angle of
    // exactly 0 wraps back to sector 0.
    EXPECT_EQ (XciPanoWranglerGoniometer::sectorOf (-halfTurn + 1.0e-4f), 0);
    EXPECT_EQ (XciPanoWranglerGoniometer::sectorOf (-halfTurn / 2.0f), 10);
    EXPECT_EQ (XciPanoWranglerGoniometer::sectorOf (-1.0e-4f), 20);
    EXPECT_EQ (XciPanoWranglerGoniometer::sectorOf (0.0f), 0);
}

TEST (XciPanoWranglerGoniometerTest, pointRadiusIsOnePlusDecibelsOverNinetySix)
{
    // Radius is 1 + dB / 96. Gain 1 is 0 dB, giving 1, and -48 dB gives 0.5. 1e-6 is -120 dB,
    // which would be negative and clamps to 0, and a zero gain also gives 0.
    EXPECT_FLOAT_EQ (XciPanoWranglerGoniometer::pointRadius (1.0f), 1.0f);
    EXPECT_NEAR (XciPanoWranglerGoniometer::pointRadius (juce::Decibels::decibelsToGain (-48.0f)), 0.5f, 1.0e-5f);
    EXPECT_EQ (XciPanoWranglerGoniometer::pointRadius (1.0e-6f), 0.0f);
    EXPECT_EQ (XciPanoWranglerGoniometer::pointRadius (0.0f), 0.0f);
}

TEST (XciPanoWranglerGoniometerTest, aMonoSignalFillsTheUprightSectorOnly)
{
    Goniometer g;
    // The 4500 positive mono pairs fall in the lower half and add nothing. The 4500 negative ones
    // leave 450 in sector 10 alone.
    g.feed (-0.5f, -0.5f, 4500);
    g.feed (0.5f, 0.5f, 4500);
    const auto image = renderComponent (g.widget);

    for (int k = 0; k < XciPanoWranglerGoniometer::numSectors; ++k)
        EXPECT_NEAR (g.widget.getBin (k), k == 10 ? 450.0f : 0.0f, 0.5f) << k;

    // The fullest sector reaches innerWidth / 2 upwards; the others stay empty.
    const auto sector = XciPanoWranglerGoniometer::sectorColour;
    // The origin at x 92.5 straddles columns 92 and 93, so either may carry the upright sector.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 92, 40), sector) || coloursMatch (pixelAt (image, 93, 40), sector));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 40, 90), sector));
    EXPECT_FALSE (coloursMatch (pixelAt (image, 150, 90), sector));
}

TEST (XciPanoWranglerGoniometerTest, silenceLeavesEveryBinEmpty)
{
    Goniometer g;
    // Silent pairs have radius 0 and a positive angle, so no bin may gain anything.
    g.feed (0.0f, 0.0f);
    renderComponent (g.widget);

    for (int k = 0; k < XciPanoWranglerGoniometer::numSectors; ++k)
        EXPECT_EQ (g.widget.getBin (k), 0.0f);
}

TEST (XciPanoWranglerGoniometerTest, aClickSwitchesToThePointPlotWhichPlotsInGold)
{
    Goniometer g;
    EXPECT_FALSE (g.widget.isInPointMode());
    g.click();
    EXPECT_TRUE (g.widget.isInPointMode());

    // Full scale, straight up: after the gain the pair has radius above 1 and lands off the top;
    // a left-only signal lands on the upper-left axis at radius 1 + log10 (1) * ... = 1.
    g.feed (-1.0f, 0.0f);
    const auto image = renderComponent (g.widget);
    // Feeding a signal leaves the gain at 1.
    EXPECT_FLOAT_EQ (g.widget.getGain(), 1.0f);

    // Radius 1 along -3pi/4 from (92.5, 96), scaled by origin.x in both directions.
    const auto x = (int) (92.5f + std::cos (-3.0f * halfTurn / 4.0f) * 92.5f);
    const auto y = (int) (96.0f + std::sin (-3.0f * halfTurn / 4.0f) * 92.5f);
    const auto dot = pixelAt (image, x, y);
    // An opaque dot with more red than blue and limited blue is the gold point colour.
    EXPECT_GT (dot.getAlpha(), 0xc0);
    EXPECT_GT (dot.getRed(), dot.getBlue());
    EXPECT_LE (dot.getBlue(), 150);

    g.click();
    EXPECT_FALSE (g.widget.isInPointMode());
    EXPECT_FLOAT_EQ (g.widget.getGain(), 1.0f); // the gain level carries over
}

TEST (XciPanoWranglerGoniometerTest, deliveredBlocksGoIntoTheHistory)
{
    Goniometer g;
    // The newest sample lands at the last index of the snapshot, length - 1.
    g.feed (0.25f, -0.25f, 100);
    const auto snapshot = g.widget.getHistory().snapshot();
    EXPECT_EQ (snapshot.getSample (0, qvf::ScopeHistoryBuffer::length - 1), 0.25f);
    EXPECT_EQ (snapshot.getSample (1, qvf::ScopeHistoryBuffer::length - 1), -0.25f);
}

TEST (XciPanoWranglerGoniometerTest, bordersFillTheBackgroundAndFrameTheScope)
{
    // With borders on, column 0, column 2 and the inside at (40, 50) each take a distinct colour.
    Goniometer g ({ { "source", "output" }, { "borders", true } });
    const auto image = renderComponent (g.widget);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 50), juce::Colour (0xff353535)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2, 50), juce::Colour (0xff202020)));
    EXPECT_GT (pixelAt (image, 40, 50).getAlpha(), 0xc0); // the gradient
}
} // namespace
