// The fader's look: its geometry for a 30 x 200 rectangle, and probes of track, fill, cap, tick
// stubs and default line, also after a resize at an unchanged value.
#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;

// Each test gets range 0 to 1 and a pinned scheme, so expected colours can be taken from the
// scheme constants.
class FaderTest : public ::testing::Test
{
protected:
    FaderTest() { fader.setRange (0.0, 1.0); }

    /** Draws the fader's look into an image of exactly the rectangle it is given. */
    juce::Image draw (int width, int height, float v)
    {
        // The image starts cleared to transparent (the true argument), so any pixel the look does
        // not paint has alpha 0.
        juce::Image image (juce::Image::ARGB, width, height, true);
        juce::Graphics g (image);
        // The slider position is passed as v x height; 0.5 in a 200-high rectangle gives 100.
        fader.faderLaf->drawLinearSlider (g, 0, 0, width, height, v * (float) height, 0.0f, 0.0f,
                                          juce::Slider::LinearVertical, fader);
        return image;
    }

    // Tick stubs and the default line are expected in the scheme's text colour at 30% alpha.
    juce::Colour tickColour() const { return qvf::schemeText.withMultipliedAlpha (0.3f); }

    // The cap's gradient at a row: dark at 0.1 and 1.0 of its height, bright at 0.0 and 0.9.
    juce::Colour capAt (float share) const
    {
        const auto bright = fader.capColour.withMultipliedBrightness (1.15f);
        const auto dark = fader.capColour.withMultipliedBrightness (0.25f);
        // For example, share 0.5 gives (0.5 - 0.1) / 0.8 = 0.5, half way between dark and bright.
        // Shares outside 0.1 to 0.9 give a proportion outside 0 to 1.
        return dark.interpolatedWith (bright, (share - 0.1f) / 0.8f);
    }

    qvf::test::PinnedColourScheme scheme;
    qvf::Fader fader;
};

TEST_F (FaderTest, isAVerticalSliderWithItsOwnLookAndTheFrameworkTextBox)
{
    EXPECT_EQ (fader.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (&fader.getLookAndFeel(), fader.faderLaf.get());
    EXPECT_EQ (fader.lineColour, qvf::schemeText);

    // createSliderTextBox returns a Label the caller owns, so the unique_ptr deletes it.
    std::unique_ptr<juce::Label> box (fader.faderLaf->createSliderTextBox (fader));
    EXPECT_NE (dynamic_cast<qvf::LookAndFeelQV::SliderLabelComp*> (box.get()), nullptr);
}

TEST_F (FaderTest, geometryOfA30By200Rectangle)
{
    // The geometry is read back from the look after a draw at this size.
    juce::ignoreUnused (draw (30, 200, 0.5f));
    const auto& size = fader.faderLaf->getSizeGeometry();

    // The inner rectangle is inset 8 at each side and 4 at top and bottom: 30 - 16 = 14 and 200 -
    // 8 = 192. The cap is 0.3 x 192 = 57.6 high, which leaves 192 - 57.6 = 134.4 of travel.
    EXPECT_EQ (size.inner, juce::Rectangle<float> (8.0f, 4.0f, 14.0f, 192.0f));
    EXPECT_FLOAT_EQ (size.capHeight, 57.6f);
    EXPECT_FLOAT_EQ (size.travel, 134.4f);
    EXPECT_EQ (size.gripCount, 15);
    EXPECT_NEAR (size.gripStep, 3.072f, 1e-5f);
    EXPECT_FLOAT_EQ (size.ticks.front(), 32.5f);
    EXPECT_FLOAT_EQ (size.ticks.back(), 167.5f);
    // The track is 0.1 of the inner width (1.4) and centred on x 15: 15 - 0.7 = 14.3.
    EXPECT_NEAR (size.track.getX(), 14.3f, 1e-5f);
    EXPECT_NEAR (size.track.getWidth(), 1.4f, 1e-5f);
    EXPECT_EQ (size.track.getHeight(), 192.0f);

    const auto& value = fader.faderLaf->getValueGeometry();
    // The cap's top moves along the travel (4 + 0.5 x 134.4 = 71.2), while the value position
    // moves along the full inner height (4 + 96 = 100).
    EXPECT_FLOAT_EQ (value.cap.getY(), 4.0f + 0.5f * 134.4f);
    EXPECT_FLOAT_EQ (value.value.getY(), 4.0f + 0.5f * 192.0f);
}

TEST_F (FaderTest, probesOfTrackFillCapStubsAndDefaultLine)
{
    // 60 x 200 at half way: inner (8, 4, 44, 192), track x 27.8 to 32.2, cap y 71.2 to 128.8,
    // fill from y 100 down, ticks from row 32 every 13.44 rows, default line on row 167.
    const auto image = draw (60, 200, 0.5f);

    // Column 29 lies inside the track (27.8 to 32.2). Row 50 is above the cap's top at 71.2, and
    // row 180 is below it, in the fill.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 29, 50), juce::Colours::black)) << "track above the cap";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 29, 180), fader.valueColour)) << "fill below the cap";
    // Row 100 is 29.3 rows into the 57.6-row cap. A tolerance of 4 allows for gradient rounding.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 9, 100), capAt ((100.5f - 71.2f) / 57.6f), 4)) << "cap";
    // Row 69 is just above the cap's top at 71.2, so only faint edge pixels are allowed.
    EXPECT_LT (pixelAt (image, 9, 69).getAlpha(), 0x30) << "above the cap";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 32), tickColour())) << "left stub";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 56, 32), tickColour())) << "right stub";
    // Stubs on row 32 lie within the 8-pixel margins (x 3 and x 56), while x 20 in the middle
    // stays empty.
    EXPECT_EQ (pixelAt (image, 20, 32).getAlpha(), 0) << "stubs stop 8 pixels in";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 20, 167), tickColour())) << "default line at the bottom tick";
}

TEST_F (FaderTest, defaultLineFollowsTheDoubleClickValue)
{
    fader.setDoubleClickReturnValue (true, 0.75);
    const auto image = draw (60, 200, 0.5f);

    // m = 0.25: row (int) (4 + 33.6 + 28.8) = 66.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 20, 66), tickColour()));
    // With the double-click value at 0.75, row 167, where the line was drawn in the previous test,
    // must be empty.
    EXPECT_EQ (pixelAt (image, 20, 167).getAlpha(), 0);
}

TEST_F (FaderTest, capAndFillFollowAResizeAtTheSameValue)
{
    // Drawing at 200 first means the second draw follows a change of size at the same value of
    // 0.5.
    juce::ignoreUnused (draw (60, 200, 0.5f));
    const auto image = draw (60, 300, 0.5f);

    // H 292: cap y 106.2 to 193.8, fill from y 150.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 9, 150), capAt ((150.5f - 106.2f) / 87.6f), 4));
    // 87.6 is 0.3 x 292, the cap height at this size. Row 190 lies inside the cap, which now ends
    // at 193.8.
    EXPECT_EQ (pixelAt (image, 9, 190).getAlpha(), 0xff) << "the cap reaches down to 193.8";
    // Row 75 was inside the old cap (71.2 to 128.8) and must now be clear.
    EXPECT_LT (pixelAt (image, 9, 75).getAlpha(), 0x30) << "nothing left at the old cap";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 29, 250), fader.valueColour));
    // Row 102 was just below the old fill top of 100; it is now above the new top of 150, so it
    // shows bare track.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 29, 102), juce::Colours::black)) << "old fill top is track again";
}

TEST_F (FaderTest, aRenderedFaderDrawsThroughItsLook)
{
    // With no text box the fader uses the whole 60 x 200 component, so the drawn rectangle matches
    // draw (60, 200, ...).
    fader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    fader.setSize (60, 200);
    fader.setValue (0.0);
    const auto image = qvf::test::renderComponent (fader);

    // Rendering the component goes through the same look: at the minimum, row 20 of the track
    // shows no fill.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 29, 20), juce::Colours::black)) << "empty track at the minimum";
}
} // namespace
