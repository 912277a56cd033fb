// The compact slider: drags through its pop-up fader window, the inline text editor, and its bar.
#include "qvf_plugin/xci/controls/CompactSlider.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "support/ComponentSnapshot.h"
#include "support/MessageLoop.h"
#include "support/PinnedColourScheme.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::makeMouseEvent;
using qvf::test::pumpUntil;

// Each test gets a fresh slider with range 0 to 1. The scheme is pinned so that colour checks
// compare against fixed scheme constants.
class CompactSliderTest : public ::testing::Test
{
protected:
    CompactSliderTest()
    {
        slider.setRange (0.0, 1.0);
        // A press at local (10, 10) is therefore at screen (110, 310), which the window-position
        // checks below depend on.
        slider.setBounds (100, 300, 120, 20); // no parent: its position is its screen position
    }

    // This gives the fader's position as a 0 to 1 share of its length. The fader moves as soon as
    // a drag event arrives, while the slider's own value catches up later through the message
    // loop.
    double faderProportion() { return slider.getFader().valueToProportionOfLength (slider.getFader().getValue()); }

    /** Presses at `down`, moves to `down` + `offset`; leaves the button down. */
    void dragBy (juce::Point<float> offset, juce::Point<float> down = { 10.0f, 10.0f })
    {
        // Both events report `down` as the mouse-down position, so the drag distance is exactly
        // `offset`.
        slider.mouseDown (makeMouseEvent (slider, down, down));
        slider.mouseDrag (makeMouseEvent (slider, down + offset, down));
    }

    void release() { slider.mouseUp (makeMouseEvent (slider, { 10.0f, 10.0f }, { 10.0f, 10.0f })); }

    // The slider's value catches up with the fader through the message loop. This pumps until the
    // value is within 1e-9 of `expected` and returns whatever pumpUntil returns.
    bool valueSettlesAt (double expected)
    {
        return pumpUntil ([&]
                          { return std::abs (slider.getValue() - expected) < 1e-9; });
    }

    qvf::test::PinnedColourScheme scheme;
    qvf::CompactSlider slider;
};

// A full range takes 180 pixels, and dragging upward (negative dy) raises the value. For example,
// 0.25 with dy -90 gives 0.25 + 90/180 = 0.75, and 0.5 with dy 18 gives 0.5 - 0.1 = 0.4. The ±300
// cases would go past the ends and clamp to 1 and 0.
TEST_F (CompactSliderTest, verticalDragMovesTheValue180PixelsForTheWholeRange)
{
    struct Case
    {
        double start;
        float dy;
        double expected;
    };

    const Case cases[] = {
        { 0.25, -90.0f, 0.75 },
        { 0.25, -300.0f, 1.0 },
        { 0.25, 300.0f, 0.0 },
        { 0.5, 18.0f, 0.4 },
    };

    for (const auto& c : cases)
    {
        // The loop reuses one slider, so each failure is labelled with its case's dy.
        SCOPED_TRACE (c.dy);
        // dontSendNotification sets the starting value without calling any listener.
        slider.setValue (c.start, juce::dontSendNotification);
        dragBy ({ 0.0f, c.dy });

        EXPECT_NEAR (faderProportion(), c.expected, 1e-9);
        EXPECT_TRUE (valueSettlesAt (c.expected)) << slider.getValue();
        // Releasing closes the window, so the next case starts a fresh drag.
        release();
    }
}

TEST_F (CompactSliderTest, theWindowOpensAtTheFirstMovementBesideThePointerAndClosesOnRelease)
{
    slider.setValue (0.25, juce::dontSendNotification);
    slider.mouseDown (makeMouseEvent (slider, { 10.0f, 10.0f }, { 10.0f, 10.0f }));
    // A press alone opens nothing; the window waits for the first movement.
    EXPECT_EQ (slider.getPopupWindow(), nullptr);

    // A single pixel of movement is enough to open the window.
    slider.mouseDrag (makeMouseEvent (slider, { 10.0f, 9.0f }, { 10.0f, 10.0f }));
    auto* window = slider.getPopupWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_TRUE (window->isOnDesktop());
    EXPECT_TRUE (window->isVisible());

    // Down at screen (110, 310): top at 310 - 200 + 200 x 0.25.
    EXPECT_EQ (window->getScreenBounds(), juce::Rectangle<int> (110, 160, 30, 200));
    // The fader fills the 30 x 200 window from (0, 0). At 0.25 its handle lines up with the press:
    // 160 + 200 x (1 - 0.25) = 310.
    EXPECT_EQ (slider.getFader().getParentComponent(), window);
    EXPECT_EQ (slider.getFader().getBounds(), juce::Rectangle<int> (0, 0, 30, 200));

    release();
    EXPECT_EQ (slider.getPopupWindow(), nullptr);
    // On release the fader is taken out of the window again and is left with no parent.
    EXPECT_EQ (slider.getFader().getParentComponent(), nullptr);
}

TEST_F (CompactSliderTest, aClickOpensNothingAndChangesNothing)
{
    // This records listener calls, so it can show that a click with no movement neither changes
    // the value nor starts a drag.
    struct Recorder : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        void sliderDragStarted (juce::Slider*) override { ++drags; }
        int changes = 0, drags = 0;
    } recorder;

    slider.addListener (&recorder);
    slider.setValue (0.3, juce::dontSendNotification);
    // The press lands at x 60, in the middle of the bar, yet the value must stay at 0.3.
    slider.mouseDown (makeMouseEvent (slider, { 60.0f, 10.0f }, { 60.0f, 10.0f }));
    EXPECT_EQ (slider.getPopupWindow(), nullptr);
    release();

    // Pumping lets any posted value change arrive before the counters are read.
    qvf::test::pumpMessages (20);
    EXPECT_EQ (slider.getValue(), 0.3);
    EXPECT_EQ (recorder.changes, 0);
    EXPECT_EQ (recorder.drags, 0);
    slider.removeListener (&recorder);
}

TEST_F (CompactSliderTest, aDragStartsFromTheSlidersOwnValue)
{
    slider.setValue (0.25, juce::dontSendNotification);
    // -18 pixels is a tenth of the 180-pixel range: 0.25 + 0.1 = 0.35.
    dragBy ({ 0.0f, -18.0f });
    ASSERT_TRUE (valueSettlesAt (0.35));
    release();

    slider.setValue (0.8, juce::dontSendNotification); // typed, automated or set by a store value
    // A purely sideways move opens the window without changing the value. The fader must therefore
    // start at the slider's 0.8, not at the 0.35 where it was left.
    dragBy ({ 5.0f, 0.0f });
    EXPECT_NEAR (faderProportion(), 0.8, 1e-9) << "no jump back to where the fader was left";
    // The window top follows the same rule as before: 310 - 200 + 200 x 0.8 = 270.
    EXPECT_EQ (slider.getPopupWindow()->getScreenBounds().getY(), 310 - 200 + 160);
    qvf::test::pumpMessages (20);
    EXPECT_NEAR (slider.getValue(), 0.8, 1e-9);
    release();
}

TEST_F (CompactSliderTest, doubleClickEditorCoversTheBarSelectsAllAndAppliesOnReturn)
{
    // With two decimal places, 0.25 shows as "0.25", which is four characters, so selecting all
    // gives the range (0, 4).
    slider.decimalPlaces = 2;
    slider.setValue (0.25, juce::dontSendNotification);
    // The final argument of 2 marks the event as a double click.
    slider.mouseDoubleClick (makeMouseEvent (slider, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));

    auto& editor = slider.getTextEditor();
    EXPECT_TRUE (editor.isVisible());
    EXPECT_EQ (editor.getBounds(), slider.getLocalBounds());
    EXPECT_EQ (editor.getText(), "0.25");
    EXPECT_EQ (editor.getHighlightedRegion(), juce::Range<int> (0, 4));

    editor.setText ("0.5");
    // The editor tells its listeners about keys through its own message queue.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // Fifty pumps give any Escape handling time to arrive before the editor and the value are
    // checked.
    qvf::test::pumpMessages (50);
    EXPECT_TRUE (editor.isVisible()) << "Escape does not leave editing";
    EXPECT_EQ (slider.getValue(), 0.25);

    // Return applies the text. The editor hides and the value then follows through the message
    // loop, so the test waits for each in turn.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([&]
                            { return ! editor.isVisible(); }));
    EXPECT_TRUE (valueSettlesAt (0.5));
}

TEST_F (CompactSliderTest, theEditorAppliesItsTextWhenItLosesTheFocus)
{
    slider.mouseDoubleClick (makeMouseEvent (slider, { 10.0f, 10.0f }, { 10.0f, 10.0f }, 2));
    auto& editor = slider.getTextEditor();
    editor.setText ("0.7");

    // Losing focus by a mouse click applies "0.7" just as Return would, and hides the editor.
    editor.focusLost (juce::Component::focusChangedByMouseClick);
    EXPECT_TRUE (valueSettlesAt (0.7));
    EXPECT_FALSE (editor.isVisible());
}

TEST_F (CompactSliderTest, barFillsInProportionAndALongTextEndsInAnEllipsis)
{
    // At a width of 200 and value 0.5, the bar ends near x 100. The probe at x 60 is inside the
    // bar and the one at x 160 is outside it.
    slider.setSize (200, 20);
    slider.setValue (0.5, juce::dontSendNotification);
    slider.decimalPlaces = 0;
    // A units string far too long for 200 pixels forces the drawn text to be shortened.
    slider.units = " WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";
    const auto image = qvf::test::renderComponent (slider);

    const auto bar = qvf::test::pixelAt (image, 60, 3);
    const auto empty = qvf::test::pixelAt (image, 160, 3);
    EXPECT_TRUE (qvf::test::coloursMatch (empty, qvf::schemeBackground)) << "right of the bar";
    EXPECT_GT (bar.getBrightness(), empty.getBrightness() + 0.05f) << "inside the bar";

    // Clipped Ws would put ink into the upper rows at the right end of the text; the dots of an
    // ellipsis sit on the baseline only.
    const auto bright = [&] (int x, int y)
    { return qvf::test::pixelAt (image, x, y).getBrightness() > 0.6f; };
    bool upperInk = false, lowerInk = false;

    // This scans the last ten columns, x 188 to 197, in two bands: rows 3 to 8 above and rows 11
    // to 17 below. Brightness above 0.6 counts as ink.
    for (int x = 200 - 12; x < 200 - 2; ++x)
    {
        for (int y = 3; y < 9; ++y)
            upperInk = upperInk || bright (x, y);
        for (int y = 11; y < 18; ++y)
            lowerInk = lowerInk || bright (x, y);
    }

    EXPECT_TRUE (lowerInk);
    EXPECT_FALSE (upperInk);
}
} // namespace
