#include "panowrangler/ui/controls/PanoWranglerKnob.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::pixelAt;
using qvf::test::renderComponent;

TEST (PanoWranglerKnobTest, theKnobSquareKeepsItsMarginAndTickIntervalsAreEven)
{
    const struct
    {
        int width, height;
        float size;
    } squares[] = {
        { 116, 116, 90.0f },
        { 116, 90, 64.0f },
        { 27, 40, 1.0f },
        { 26, 26, 0.0f },
        { 10, 10, 0.0f },
    };

    for (const auto& row : squares)
        EXPECT_EQ (PanoWranglerKnob::knobSize (row.width, row.height), row.size) << row.width << "x" << row.height;

    // The nearest integer to size / 3 (halves to the even neighbour), then down to even.
    const struct
    {
        float size;
        int intervals;
    } ticks[] = {
        { 0.0f, 0 },
        { 4.0f, 0 },
        { 4.5f, 2 },
        { 7.5f, 2 },
        { 9.0f, 2 },
        { 10.5f, 4 },
        { 64.0f, 20 },
        { 90.0f, 30 },
    };

    for (const auto& row : ticks)
        EXPECT_EQ (PanoWranglerKnob::tickIntervals (row.size), row.intervals) << row.size;
}

TEST (PanoWranglerKnobTest, theMiddleTickIsHeavierOnlyWithTheMidpointFlag)
{
    // 116 square: knob square 90 at (13, 13), centre (58, 58); the middle tick stands straight up
    // from radius 34.2 to 38.7, that is rows 19 to 23, outside the disc.
    const auto alphaBesideMiddleTick = [] (bool midpoint)
    {
        PanoWranglerKnob knob;
        knob.midpoint = midpoint;
        knob.setValue (knob.getMinimum(), juce::dontSendNotification);
        knob.setSize (116, 116);
        const auto image = renderComponent (knob);
        return juce::jmax (pixelAt (image, 56, 21).getAlpha(), pixelAt (image, 59, 21).getAlpha());
    };

    EXPECT_GT (alphaBesideMiddleTick (true), 0x10);
    EXPECT_EQ (alphaBesideMiddleTick (false), 0);
}

TEST (PanoWranglerKnobTest, theRingAndCapTakeTheColourAndTheFaceDoesNot)
{
    PanoWranglerKnob knob;
    knob.setSize (116, 116);
    knob.setValue (knob.getMinimum(), juce::dontSendNotification);

    knob.colour = juce::Colours::red;
    const auto red = renderComponent (knob);
    knob.colour = juce::Colours::green;
    const auto green = renderComponent (knob);

    // The cap near the centre, clear of the pointer (which points to the lower left at the minimum).
    EXPECT_EQ (pixelAt (red, 66, 52), juce::Colours::red);
    EXPECT_EQ (pixelAt (green, 66, 52), juce::Colour (juce::Colours::green));
    // The notched face shows between the ring (radius 22.2 at this size) and the notches (24.6):
    // a notched face that is really drawn is opaque there.
    EXPECT_EQ (pixelAt (red, 58, 34).getAlpha(), 0xff);
    EXPECT_EQ (pixelAt (red, 58, 34), pixelAt (green, 58, 34));
}
} // namespace
