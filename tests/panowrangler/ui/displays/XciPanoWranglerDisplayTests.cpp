/*
 * Checks the pano wrangler display's fixed layout at 285 by 285, its rendered gradient and caption
 * text, and the value overlay that names whatever the pointer is over. The layout and rendering
 * tests build the display through the product widget builder. The overlay test uses a bare
 * ValueOverlay and drives it directly with updateFor, reading back its text and its poll interval.
 */
#include "panowrangler/ui/displays/XciPanoWranglerDisplay.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include "qvf_plugin/xci/controls/SliderBase.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// built is declared before display so that it is constructed first; display binds to the widget
// that built already holds.
struct Display
{
    qvf::test::BuiltWidget<XciPanoWranglerDisplay> built = qvf::test::buildProductWidget<XciPanoWranglerDisplay> ("pano_wrangler_display", { 0, 0, 285, 285 });
    XciPanoWranglerDisplay& display = *built;
};

TEST (XciPanoWranglerDisplayTest, captionsAndTheOverlaySitWhereTheLayoutPutsThem)
{
    Display d;
    EXPECT_TRUE (d.display.isOpaque());
    // The 150-wide overlay starts at 67, which leaves 67 pixels on the left and 68 on the right of
    // the 285-wide display.
    EXPECT_EQ (d.display.getOverlay().getBounds(), juce::Rectangle<int> (67, 20, 150, 30));
    EXPECT_EQ (d.display.getInputCaptionArea(), juce::Rectangle<int> (10, 255, 40, 12));
    // The output caption ends at 235 + 40 = 275, 10 pixels from the right edge, mirroring the
    // input caption's 10-pixel left margin.
    EXPECT_EQ (d.display.getOutputCaptionArea(), juce::Rectangle<int> (235, 255, 40, 12));
    EXPECT_EQ (d.display.getPhaseCaptionArea(), juce::Rectangle<int> (92, 255, 100, 12));
    // Both flags start true so that the check proves getInterceptsMouseClicks wrote false and did
    // not just leave the initial value; only the parent flag is asserted.
    bool clicks = true, childClicks = true;
    d.display.getOverlay().getInterceptsMouseClicks (clicks, childClicks);
    EXPECT_FALSE (clicks);
}

TEST (XciPanoWranglerDisplayTest, theGroundIsADarkDiagonalGradientUnderTheCaptions)
{
    Display d;
    const auto image = renderComponent (d.display);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 5, 5), XciPanoWranglerDisplay::gradientStart, 1));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 284, 284), XciPanoWranglerDisplay::gradientEnd, 1));

    bool captionInk = false;

    // Scans the whole phase caption box (x 92 to 191, y 255 to 266); one pixel brighter than 0.35
    // over the dark ground is enough to count as caption ink.
    for (int x = 92; x < 192; ++x)
        for (int y = 255; y < 267; ++y)
            captionInk = captionInk || pixelAt (image, x, y).getBrightness() > 0.35f;

    EXPECT_TRUE (captionInk);
}

TEST (XciPanoWranglerDisplayTest, theOverlayNamesTheHoveredSliderAndClearsWhenItLeaves)
{
    ValueOverlay overlay;
    qvf::SliderBase slider;
    slider.setName ("Rotation");
    slider.setRange (-1.0, 1.0);
    slider.setValue (0.5);
    juce::Component other;

    // Before any update the overlay polls at the idle rate.
    EXPECT_EQ (overlay.getPollInterval(), ValueOverlay::idleMilliseconds);

    overlay.updateFor (&slider);
    // The text is the slider's name upper-cased, a space, then the slider's own text for its
    // current value.
    EXPECT_EQ (overlay.getText(), "ROTATION " + slider.getTextFromValue (0.5));
    EXPECT_EQ (overlay.getPollInterval(), ValueOverlay::activeMilliseconds);

    // A component that is not a slider clears the text and drops the poll back to the idle
    // interval.
    overlay.updateFor (&other);
    EXPECT_TRUE (overlay.getText().isEmpty());
    EXPECT_EQ (overlay.getPollInterval(), ValueOverlay::idleMilliseconds);

    // A null target also leaves the text empty.
    overlay.updateFor (nullptr);
    EXPECT_TRUE (overlay.getText().isEmpty());
}
} // namespace
