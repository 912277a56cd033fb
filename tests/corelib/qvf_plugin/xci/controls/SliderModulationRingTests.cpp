// The modulation ring and the modulation source button: the ring's click quarters, its span,
// background and state colours probed where the look draws them, its own look at JUCE shutdown,
// and the source button's two faces.

#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/ModulationSourceButton.h"
#include "qvf_plugin/xci/controls/RotaryGeometry.h"
#include "qvf_plugin/xci/controls/SliderModulationRing.h"

#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace SliderModulationRingTests
{
namespace
{
using namespace qvf;
using namespace ::qvf::test;

constexpr int ringSize = 100;
constexpr float bandRadius = 47.5f; // halfway through the outer ring's band (45 to 50)
constexpr float pi = juce::MathConstants<float>::pi;

/** An outer ring (number 2) of 100 x 100 around a knob at its minimum, with a source. */
struct RingOnKnob
{
    RingOnKnob()
    {
        knob.setRange (0.0, 1.0);
        knob.setValue (0.0);
        ring.ringNumber = 2;
        ring.setRange (-1.0, 1.0, 0.0);
        ring.setSize (ringSize, ringSize);
        ring.sourceName = "LFO1";
        ring.sourceColour = juce::Colour (0xff90ee90);
    }

    /** The colour at angle (slider convention) and radius; by default halfway through the outer
        ring's band. */
    juce::Colour at (float angle, float radius = bandRadius)
    {
        const auto image = renderComponent (ring);
        const auto p = pointOnCircle ({ 50.0f, 50.0f }, radius, angle);
        return pixelAt (image, juce::roundToInt (p.x), juce::roundToInt (p.y));
    }

    PinnedColourScheme scheme;
    Knob knob;
    SliderModulationRing ring { &knob };
};

const juce::Colour background (LafModulationRingA::backgroundColour);
const juce::Colour inactive = background.overlaidWith (juce::Colour (LafModulationRingA::inactiveColour));

// The default rotary range of juce::Slider runs from 1.2 pi to 2.8 pi.
constexpr float inHalfSpan = 1.6f * pi; // within the first half of the range
constexpr float beyondHalf = 2.4f * pi; // within the second half
} // namespace

TEST (SliderModulationRingTest, eachRingAnswersClicksOnlyInItsOwnQuarter)
{
    Knob knob;
    SliderModulationRing ring (&knob);
    ring.setSize (ringSize, 40);

    struct Case
    {
        int ringNumber;
        int x;
        bool hit;
    };
    const Case cases[] = {
        { 1, 0, true },
        { 1, 24, true },
        { 1, 25, false },
        { 1, 50, false },
        { 1, 99, false },
        { 2, 0, false },
        { 2, 75, false },
        { 2, 76, true },
        { 2, 99, true },
    };

    for (const auto& c : cases)
    {
        ring.ringNumber = c.ringNumber;
        EXPECT_EQ (ring.hitTest (c.x, 20), c.hit) << "ring " << c.ringNumber << " x " << c.x;
    }
}

TEST (SliderModulationRingTest, theSpanRunsFromTheKnobsPointerOverTheDepth)
{
    RingOnKnob made;
    const auto plain = background.overlaidWith (made.ring.sourceColour.withAlpha (LafModulationRingA::plainAlpha));

    made.ring.setValue (0.5, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (made.at (inHalfSpan), plain)) << made.at (inHalfSpan).toDisplayString (true);
    EXPECT_TRUE (coloursMatch (made.at (beyondHalf), background)) << made.at (beyondHalf).toDisplayString (true);
    EXPECT_EQ (pixelAt (renderComponent (made.ring), 50, 50), juce::Colours::transparentBlack);

    // A negative depth at the knob's minimum is limited at the start angle: no span at all.
    made.ring.setValue (-0.5, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (made.at (inHalfSpan), background));

    // The span follows the knob: at the knob's middle a depth of -0.25 reaches back a quarter.
    made.knob.setValue (0.5);
    made.ring.setValue (-0.25, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (made.at (1.8f * pi), plain));
    EXPECT_TRUE (coloursMatch (made.at (1.3f * pi), background));

    // Ring 1 lies 3 pixels inside ring 2: its band runs from radius 42.3 to 47.
    constexpr float innerBand = 43.5f;
    EXPECT_EQ (made.at (inHalfSpan, innerBand), juce::Colours::transparentBlack);
    made.ring.ringNumber = 1;
    EXPECT_TRUE (coloursMatch (made.at (1.3f * pi, innerBand), background));
    EXPECT_EQ (made.at (1.3f * pi, 49.0f), juce::Colours::transparentBlack);
}

TEST (SliderModulationRingTest, activeEmphasisedAndDisabledRingsDrawInTheirColours)
{
    struct Case
    {
        const char* description;
        bool highlighted;
        bool enabled;
        const char* source;
        juce::Colour expected;
    };

    const juce::Colour green (0xff90ee90);
    const Case cases[] = {
        { "active", false, true, "LFO1", background.overlaidWith (green.withAlpha (LafModulationRingA::plainAlpha)) },
        { "emphasised", true, true, "LFO1", green },
        { "disabled", false, false, "LFO1", inactive },
        { "disabled and highlighted", true, false, "LFO1", inactive },
        { "cleared", false, true, SliderModulationRing::clearSource, inactive },
    };

    for (const auto& c : cases)
    {
        RingOnKnob made;
        made.ring.setValue (0.5, juce::dontSendNotification);
        made.ring.highlighted = c.highlighted;
        made.ring.setEnabled (c.enabled);
        made.ring.sourceName = c.source;
        const auto actual = made.at (inHalfSpan);
        EXPECT_TRUE (coloursMatch (actual, c.expected)) << c.description << ": " << actual.toDisplayString (true);
    }

    RingOnKnob noSource;
    noSource.ring.setValue (0.5, juce::dontSendNotification);
    noSource.ring.sourceName.clear();
    EXPECT_EQ (noSource.at (inHalfSpan), juce::Colours::transparentBlack);
    EXPECT_EQ (noSource.at (beyondHalf), juce::Colours::transparentBlack);
}

// JUCE deletes its shutdown list while a ring still lives (a host unloading the library with an
// editor open): the ring's own look, a member of the ring, must not be on that list.
TEST (SliderModulationRingShutdownDeathTest, aRingAliveAtShutdownIsDestroyedOnce)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    EXPECT_EXIT (
        {
            {
                RingOnKnob made;
                made.ring.setValue (0.5, juce::dontSendNotification);
                juce::ignoreUnused (renderComponent (made.ring));
                juce::DeletedAtShutdown::deleteAll();
            }
            std::_Exit (0);
        },
        ::testing::ExitedWithCode (0), "");
}

TEST (ModulationSourceButtonTest, onShowsAColouredFaceAndOffAColouredFrame)
{
    PinnedColourScheme scheme;
    const juce::Colour dark (ModulationSourceButton::darkColour);
    const juce::Colour orange (0xffffa500);

    ModulationSourceButton button;
    button.label = "VEL";
    button.colour = orange;
    button.setSize (40, 20);

    // Small glyphs are anti-aliased: look for pixels pulled well away from the face.
    const auto hasInk = [] (const juce::Image& image, juce::Rectangle<int> area, juce::Colour face)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (! coloursMatch (pixelAt (image, x, y), face, 80))
                    return true;

        return false;
    };

    for (const bool on : { true, false })
    {
        button.setToggleState (on, juce::dontSendNotification);
        const auto image = renderComponent (button);
        const auto face = on ? orange : dark, ink = on ? dark : orange;
        const juce::Rectangle<int> textArea (10, 5, 20, 10);

        EXPECT_EQ (pixelAt (image, 2, 2), face) << on;
        EXPECT_EQ (pixelAt (image, 0, 0), ink) << on;
        EXPECT_EQ (pixelAt (image, 39, 19), ink) << on;
        EXPECT_TRUE (hasInk (image, textArea, face)) << "the name is written on the face " << on;
    }
}
} // namespace SliderModulationRingTests
