// The effect selector: button layout, selection from outside and by clicks, captions and dots.
#include "panowrangler/ui/panels/fx/PanoWranglerFxPanel.h"

#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;
using Selector = PanoWranglerFxPanel::EffectSelector;

// The fixture adds four captioned buttons with values 0 to 3 and records every value passed to
// onChange in told, in order.
class EffectSelector : public ::testing::Test
{
protected:
    EffectSelector()
    {
        const char* captions[] = { "DETUNE", "DELAY", "REFLECT", "SPLIT" };

        for (int i = 0; i < 4; ++i)
            EXPECT_EQ (selector.addSelectionButton (captions[i], i), i);

        selector.onChange = [this] (const juce::var& value)
        { told.add (value); };
        // 255 / 4 = 63.75, so each button is 63 wide and 3 units are left over at the right.
        selector.setBounds (0, 0, 255, 26);
    }

    /** The brightest red channel among the opaque pixels of one button's caption band (edge
        pixels come back unpremultiplied, so their channels say little). */
    static int brightestCaption (const juce::Image& image, int buttonX)
    {
        int brightest = 0;

        // Rows 0 to 13 form the caption band; the dot lies lower, at rows 17 to 23.
        for (int y = 0; y < 14; ++y)
            for (int x = buttonX; x < buttonX + 63; ++x)
                if (const auto pixel = pixelAt (image, x, y); pixel.isOpaque())
                    brightest = juce::jmax (brightest, (int) pixel.getRed());

        return brightest;
    }

    Selector selector;
    juce::Array<juce::var> told;
};

TEST_F (EffectSelector, fourButtonsIn255WideAre63WideWithTheLastThreeUnitsEmpty)
{
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (selector.getButton (i)->getBounds(), juce::Rectangle<int> (i * 63, 0, 63, 26)) << i;
        EXPECT_EQ (selector.getButton (i)->getName(), selector.names[i]);
        EXPECT_EQ (selector.values[i], juce::var (i));
    }

    // A selector with no buttons must survive setBounds.
    Selector empty;
    empty.setBounds (0, 0, 100, 20); // nothing to lay out
    EXPECT_EQ (empty.getNumButtons(), 0);
}

TEST_F (EffectSelector, selectingFromOutsideCallsNothingWhileAClickTellsTheOwnerEveryTime)
{
    EXPECT_EQ (selector.selectedIndex, 0);

    selector.selectValue (2, false);
    EXPECT_EQ (selector.selectedIndex, 2);
    EXPECT_TRUE (told.isEmpty());

    // An unknown value leaves the previous selection in place.
    selector.selectValue (7, false); // no such option
    EXPECT_EQ (selector.selectedIndex, 2);

    selector.getButton (1)->triggerClick();
    // triggerClick posts the click asynchronously, so the message loop is pumped until onChange
    // has run.
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return told.size() == 1; }));
    selector.getButton (1)->triggerClick(); // the selected one again
    ASSERT_TRUE (qvf::test::pumpUntil ([this]
                                       { return told.size() == 2; }));

    EXPECT_EQ (selector.selectedIndex, 1);
    ASSERT_EQ (told.size(), 2);
    EXPECT_EQ (told[0], juce::var (1));
    // The second click, on the already selected button, is reported too.
    EXPECT_TRUE (told[1].isInt());

    selector.onChange = nullptr; // a click without an owner still selects
    selector.getButton (3)->triggerClick();
    EXPECT_TRUE (qvf::test::pumpUntil ([this]
                                       { return selector.selectedIndex == 3; }));
}

TEST_F (EffectSelector, theSelectedButtonShowsAWhiteDotAndAHoveredOneADarkGreyDotAndABrighterCaption)
{
    selector.selectValue (2, false);
    auto image = renderComponent (selector);

    // Each dot covers x 28.5 .. 34.5 and y 17 .. 23 of its 63-wide button.
    for (int i = 0; i < 4; ++i)
    {
        const auto expected = i == 2 ? juce::Colours::white : juce::Colours::black;
        EXPECT_TRUE (coloursMatch (pixelAt (image, i * 63 + 31, 20), expected)) << i;
        // Row 24 lies just below the dot and stays transparent.
        EXPECT_EQ (pixelAt (image, i * 63 + 31, 24).getAlpha(), 0) << i;
        // Unhovered captions peak at 0xd0 whether or not their button is selected.
        EXPECT_EQ (brightestCaption (image, i * 63), 0xd0) << i;
    }

    EXPECT_EQ (pixelAt (image, 253, 13).getAlpha(), 0); // the units left over stay empty

    selector.getButton (0)->setState (juce::Button::buttonOver);
    selector.getButton (2)->setState (juce::Button::buttonOver);
    image = renderComponent (selector);

    // Hovering an unselected button gives the hover dot, while the selected and hovered button
    // keeps its white dot. Both hovered captions brighten to 0xdf, and button 1, which is not
    // hovered, stays at 0xd0.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 31, 20), juce::Colour (Selector::hoverDotColour)));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2 * 63 + 31, 20), juce::Colours::white));
    EXPECT_EQ (brightestCaption (image, 0), 0xdf);
    EXPECT_EQ (brightestCaption (image, 2 * 63), 0xdf);
    EXPECT_EQ (brightestCaption (image, 63), 0xd0);
}
} // namespace
