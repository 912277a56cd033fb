// The framework's small buttons: faces, arrows and frames at the figures they are drawn from.
#include "qvf_plugin/xci/controls/BasicTextButton.h"
#include "qvf_plugin/xci/controls/ButtonWithSmallArrow.h"
#include "qvf_plugin/xci/controls/TextButtonWithDropDownArrow.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// basicFace is the BasicTextButton's face when not highlighted. defaultLookFace is the drop-down
// button's face under its default look.
const juce::Colour basicFace (0xff555555);
const juce::Colour defaultLookFace (0xff1a1a1a);

// Pinning the scheme lets every probe compare against the fixed scheme colours.
class FrameworkButtonsTest : public ::testing::Test
{
protected:
    qvf::test::PinnedColourScheme scheme;
};

/** Horizontal extent of the pixels that differ from the background colour inside a row band. */
juce::Range<int> inkColumns (const juce::Image& image, juce::Colour background, int top, int bottom, int left, int right)
{
    // The scan runs column by column from left to right. The first column holding a pixel more
    // than 8 away from the background starts the range, and the last such column ends it.
    int first = -1, last = -1;

    for (int x = left; x < right; ++x)
        for (int y = top; y < bottom; ++y)
            if (! coloursMatch (pixelAt (image, x, y), background, 8))
            {
                if (first < 0)
                    first = x;
                last = x;
                // One differing pixel is enough to mark a column, so the scan moves straight on to
                // the next column.
                break;
            }

    // The range is half-open: ink in columns 30 to 49 gives (30, 50), whose midpoint is 40.
    return { first, last + 1 };
}

//==============================================================================
TEST_F (FrameworkButtonsTest, basicTextButtonFaceLightsUpUnderTheMouseOnly)
{
    // With empty text, the centre pixel (30, 10) shows only the face.
    qvf::BasicTextButton button ("");
    button.setSize (60, 20);

    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 30, 10), basicFace));

    // The pressed state is expected to draw the same bright face as the hover state checked next.
    button.setState (juce::Button::buttonDown);
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 30, 10), qvf::schemeTextBright))
        << "the pressed state is drawn as the highlighted one";

    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 30, 10), qvf::schemeTextBright));
}

TEST_F (FrameworkButtonsTest, basicTextButtonOutlineIsDrawnOnlyWhenAskedFor)
{
    qvf::BasicTextButton button ("");
    button.setSize (60, 20);
    // The outline is off by default.
    EXPECT_FALSE (button.outline);

    // Without the outline, even the corner pixel is face. With it, the corners (0, 0) and (59, 19)
    // take the bright colour, while (1, 1), inside the one-pixel frame, stays face.
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 0, 0), basicFace));

    button.outline = true;
    const auto framed = renderComponent (button);
    EXPECT_TRUE (coloursMatch (pixelAt (framed, 0, 0), qvf::schemeTextBright));
    EXPECT_TRUE (coloursMatch (pixelAt (framed, 59, 19), qvf::schemeTextBright));
    EXPECT_TRUE (coloursMatch (pixelAt (framed, 1, 1), basicFace));
}

TEST_F (FrameworkButtonsTest, basicTextButtonTextIsBlackAndCentred)
{
    qvf::BasicTextButton button ("OK");
    button.setSize (80, 20);
    const auto image = renderComponent (button);

    // The whole button is scanned for ink. The middle of the half-open range must lie within 1.5
    // pixels of x 40.
    const auto ink = inkColumns (image, basicFace, 0, 20, 0, 80);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0, 40.0, 1.5);

    bool sawBlack = false;
    // A tolerance of 24 lets near-black stroke pixels count as black; at least one must appear in
    // the ink columns.
    for (int x = ink.getStart(); x < ink.getEnd(); ++x)
        for (int y = 0; y < 20; ++y)
            sawBlack = sawBlack || coloursMatch (pixelAt (image, x, y), juce::Colours::black, 24);

    EXPECT_TRUE (sawBlack);
}

//==============================================================================
TEST_F (FrameworkButtonsTest, dropDownArrowSitsAtTheRightEndPointingDown)
{
    qvf::TextButtonWithDropDownArrow button ("");
    // Clearing the text leaves only the arrow drawn over the face.
    button.setButtonText ({});
    button.setSize (100, 20);

    const auto image = renderComponent (button);

    // Arrow: x 86 to 97.2 at the top (y 3), point at (91.6, 17).
    EXPECT_TRUE (coloursMatch (pixelAt (image, 87, 4), qvf::schemeText));
    // Points 87 and 95 on row 4 lie inside the base, and (91, 12) lies on the way to the point.
    // The checks that follow fall just outside the triangle.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 95, 4), qvf::schemeText));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 91, 12), qvf::schemeText));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 98, 4), defaultLookFace)) << "right of the arrow's base";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 85, 4), defaultLookFace)) << "left of the arrow's base";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 87, 15), defaultLookFace)) << "beside the point";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 91, 18), defaultLookFace)) << "below the point";

    // Hovering redraws the arrow in the bright text colour.
    button.setState (juce::Button::buttonOver);
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), 91, 12), qvf::schemeTextBright));
}

TEST_F (FrameworkButtonsTest, dropDownTextIsCentredLeftOfTheArrow)
{
    qvf::TextButtonWithDropDownArrow button ("Menu");
    EXPECT_EQ (button.getButtonText(), "Menu");
    button.setSize (100, 20);

    // Rows 3 to 16 and columns 1 to 83 leave out the frame and the arrow, which starts at x 86.
    // The text's middle is expected at 2 + 41 = 43.
    const auto ink = inkColumns (renderComponent (button), defaultLookFace, 3, 17, 1, 84);
    ASSERT_FALSE (ink.isEmpty());
    EXPECT_NEAR ((ink.getStart() + ink.getEnd()) / 2.0, 2 + 82 / 2.0, 1.5) << "centred in (2, 2, 82, 16)";
}

TEST_F (FrameworkButtonsTest, dropDownBackgroundComesFromItsLookOrTheDefault)
{
    // This look records the area and highlight flag it receives and fills everything red, so the
    // rendered image shows whether it painted.
    struct RecordingLook : qvf::Look
    {
        void drawBackground (juce::Graphics& g, juce::Rectangle<float> area, bool isHighlighted) override
        {
            bounds = area;
            highlighted = isHighlighted;
            ++calls;
            g.fillAll (juce::Colours::red);
        }

        juce::Rectangle<float> bounds;
        bool highlighted = false;
        int calls = 0;
    };

    qvf::TextButtonWithDropDownArrow button ("");
    button.setButtonText ({});
    button.setSize (100, 20);

    // Default look: a near-black face with a faint outline in the scheme's text colour.
    const auto byDefault = renderComponent (button);
    EXPECT_TRUE (coloursMatch (pixelAt (byDefault, 40, 10), defaultLookFace));
    // The expected outline is the text colour at alpha 0x1a laid over the face, compared with a
    // tolerance of 3.
    const auto outline = defaultLookFace.overlaidWith (qvf::schemeText.withAlpha ((juce::uint8) 0x1a));
    EXPECT_TRUE (coloursMatch (pixelAt (byDefault, 0, 10), outline, 3));

    RecordingLook look;
    // Setting a look sends background drawing to it, and the buttonOver state makes isHighlighted
    // true.
    button.look = &look;
    button.setState (juce::Button::buttonOver);
    const auto ownLook = renderComponent (button);
    // One render makes one call, covering the full 100 x 20 bounds.
    EXPECT_EQ (look.calls, 1);
    EXPECT_EQ (look.bounds, juce::Rectangle<float> (0.0f, 0.0f, 100.0f, 20.0f));
    EXPECT_TRUE (look.highlighted);
    EXPECT_TRUE (coloursMatch (pixelAt (ownLook, 40, 10), juce::Colours::red));

    // With showBackground off, drawBackground is not called at all: the count stays at 1 and (40,
    // 10) stays transparent.
    button.showBackground = false;
    const auto none = renderComponent (button);
    EXPECT_EQ (look.calls, 1) << "no background asked for";
    EXPECT_EQ (pixelAt (none, 40, 10).getAlpha(), 0);
}

//==============================================================================
TEST_F (FrameworkButtonsTest, smallArrowPointsWhereItsDirectionSays)
{
    struct Case
    {
        int direction;
        juce::Point<int> insideNearBase;   // inside the triangle, by its base
        juce::Point<int> outsideNearPoint; // beside the point, outside the triangle
        juce::Point<int> nearPoint;        // inside, close to the point
    };

    // 20 by 20: the arrow fills the square (3, 3) to (17, 17).
    const Case cases[] = {
        { qvf::ButtonWithSmallArrow::up, { 10, 15 }, { 4, 4 }, { 10, 6 } },
        { qvf::ButtonWithSmallArrow::down, { 10, 4 }, { 4, 15 }, { 10, 13 } },
        { qvf::ButtonWithSmallArrow::left, { 15, 10 }, { 4, 4 }, { 6, 10 } },
        { qvf::ButtonWithSmallArrow::right, { 4, 10 }, { 15, 15 }, { 13, 10 } },
    };

    // Each case checks a point inside near the base and one inside near the point, both in the
    // text colour, and a point beside the point that must stay background.
    for (const auto& c : cases)
    {
        // The label is the direction, since all four cases share one loop.
        SCOPED_TRACE (c.direction);
        qvf::ButtonWithSmallArrow button ("arrow", c.direction);
        button.setSize (20, 20);
        const auto image = renderComponent (button);

        EXPECT_TRUE (coloursMatch (pixelAt (image, c.insideNearBase.x, c.insideNearBase.y), qvf::schemeText));
        EXPECT_TRUE (coloursMatch (pixelAt (image, c.nearPoint.x, c.nearPoint.y), qvf::schemeText));
        EXPECT_TRUE (coloursMatch (pixelAt (image, c.outsideNearPoint.x, c.outsideNearPoint.y), qvf::schemeBackground));
    }
}

TEST_F (FrameworkButtonsTest, smallArrowRightHasItsPointAndBaseAtTheInsetEdges)
{
    qvf::ButtonWithSmallArrow button ("next", qvf::ButtonWithSmallArrow::right);
    button.setSize (20, 20);
    const auto image = renderComponent (button);

    // Point (17, 10), base (3, 3) to (3, 17).
    EXPECT_TRUE (coloursMatch (pixelAt (image, 14, 9), qvf::schemeText));
    // The tip at (17, 9) and (2, 10), just left of the base, are background; the points between
    // them are arrow.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 17, 9), qvf::schemeBackground, 4));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 4), qvf::schemeText));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 3, 15), qvf::schemeText));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2, 10), qvf::schemeBackground));
}

TEST_F (FrameworkButtonsTest, smallArrowWithAnUnknownDirectionDrawsOnlyBackgroundAndFrame)
{
    // This test gives 4 as a direction that matches no arrow, so only the background and frame are
    // drawn.
    qvf::ButtonWithSmallArrow button ("none", 4);
    button.setSize (20, 20);
    button.setState (juce::Button::buttonOver);
    const auto image = renderComponent (button);

    // In the hover state the frame takes the bright colour.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 0, 0), qvf::schemeTextBright)) << "frame in the highlighted colour";
    EXPECT_TRUE (coloursMatch (pixelAt (image, 19, 10), qvf::schemeTextBright));

    // Every pixel inside the one-pixel frame must be background, which shows no arrow ink at all.
    for (int y = 1; y < 19; ++y)
        for (int x = 1; x < 19; ++x)
            ASSERT_TRUE (coloursMatch (pixelAt (image, x, y), qvf::schemeBackground)) << x << ", " << y;
}

TEST_F (FrameworkButtonsTest, smallArrowWithoutFrameLeavesItsBackgroundClear)
{
    qvf::ButtonWithSmallArrow button ("prev", qvf::ButtonWithSmallArrow::left);
    // The frame is on by default.
    EXPECT_TRUE (button.frame);
    button.frame = false;
    button.setSize (20, 20);
    const auto image = renderComponent (button);

    // Without the frame, neither the border nor the background is painted, yet the left arrow is
    // still drawn at (15, 10), near its base.
    EXPECT_EQ (pixelAt (image, 0, 0).getAlpha(), 0);
    EXPECT_EQ (pixelAt (image, 4, 4).getAlpha(), 0);
    EXPECT_TRUE (coloursMatch (pixelAt (image, 15, 10), qvf::schemeText));
}
} // namespace
