// The push button: outline, content area and LED per shape and LED style, its label lines, and
// when the LED lights and glows.
#include "qvf_plugin/xci/controls/PushButton.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "support/ComponentSnapshot.h"
#include "support/PinnedColourScheme.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

// Compares each edge and size of two float rectangles within the tolerance and tags each failure
// with the given text.
void expectNear (juce::Rectangle<float> actual, juce::Rectangle<float> expected, float tolerance, const char* what)
{
    EXPECT_NEAR (actual.getX(), expected.getX(), tolerance) << what;
    EXPECT_NEAR (actual.getY(), expected.getY(), tolerance) << what;
    EXPECT_NEAR (actual.getWidth(), expected.getWidth(), tolerance) << what;
    EXPECT_NEAR (actual.getHeight(), expected.getHeight(), tolerance) << what;
}

class PushButtonTest : public ::testing::Test
{
protected:
    // resized is called directly because JUCE's setSize does not call it when the size is
    // unchanged. That is the case when only the shape or LED style differs between runs.
    void restyle (int shape, int ledStyle, int width, int height)
    {
        button.style.shape = shape;
        button.style.ledStyle = ledStyle;
        button.setSize (width, height);
        button.resized();
    }

    // Declared before the button, so the scheme is constructed first and destroyed last.
    qvf::test::PinnedColourScheme scheme;
    qvf::PushButton button;
};

TEST_F (PushButtonTest, startsUnnamedWithTheFrameworkStyle)
{
    EXPECT_EQ (button.getName(), "unnamed");
    EXPECT_EQ (button.style.faceColour, juce::Colour (0xff2a2a2a));
    EXPECT_EQ (button.style.textColour, qvf::schemeText);
    EXPECT_EQ (button.style.highlightTextColour, qvf::schemeTextBright);
    EXPECT_EQ (button.style.shape, qvf::PushButton::roundedRectangle);
    EXPECT_EQ (button.style.ledStyle, qvf::PushButton::barLed);
    EXPECT_TRUE (button.style.font.isBold());
    EXPECT_FLOAT_EQ (button.style.font.getHeight(), 12.5f);
}

// Shape 1 with the bar LED gives the top 5.4 of the 18 inset pixels to the LED, leaving content
// from y 6.4 with a height of 12.6. Shapes 4 and 5 keep 30.4 of the 38-pixel width for content,
// starting at 8.6 and at 1 respectively.
TEST_F (PushButtonTest, shapesAndLedStylesSetOutlineContentAndLed)
{
    struct Case
    {
        int shape, ledStyle;
        juce::Rectangle<float> outline, content, led;
    };

    // 40 x 20: bounds (1, 1, 38, 18). Triangle 2 is stretched left by 0.04 x 38 and its corners
    // rounded; the tolerance covers the rounding.
    const Case cases[] = {
        { 0, 0, { 1, 1, 38, 18 }, { 1, 1, 38, 18 }, {} },
        { 1, 2, { 1, 1, 38, 18 }, { 1, 6.4f, 38, 12.6f }, { 8.6f, 3.7f, 22.8f, 1.26f } },
        { 2, 0, { -0.48f, 1, 39.52f, 18 }, { 13.54f, 1, 25.46f, 18 }, {} },
        { 3, 1, { 1.04f, 1, 39.52f, 18 }, { 15, 1, 11.46f, 18 }, { 10, 7, 5, 6 } },
        { 4, 0, { 1, 1, 38, 18 }, { 8.6f, 1, 30.4f, 18 }, {} },
        { 5, 3, { 1, 1, 38, 18 }, { 1, 1, 30.4f, 18 }, {} },
        { 6, 1, { 1, 1, 38, 18 }, { 22.6f, 1, 16.4f, 18 }, { 10, 7, 5, 6 } },
        { 7, 2, { 1, 1, 38, 18 }, { 1, 6.4f, 30.4f, 12.6f }, { 8.6f, 3.7f, 22.8f, 1.26f } },
        { 9, 0, {}, { 1, 1, 38, 18 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.shape) + " / " + juce::String (c.ledStyle));
        restyle (c.shape, c.ledStyle, 40, 20);

        // Every shape insets the drawn bounds by one pixel on each side of the 40 by 20 button.
        EXPECT_EQ (button.bounds, juce::Rectangle<float> (1, 1, 38, 18));
        expectNear (button.outlinePath.getBounds(), c.outline, 1.0f, "outline");
        expectNear (button.contentArea, c.content, 0.01f, "content");
        // LED styles 0 and 3 leave the LED path empty in these cases. Style 1 gives the same 5 by
        // 6 lamp at (10, 7) for both shapes 3 and 6.
        expectNear (button.ledPath.getBounds(), c.led, 0.01f, "led");
        // Among these cases only shape 9, the one above 7, has no face path. It also has no
        // outline, and its content is the whole inset bounds.
        EXPECT_EQ (button.facePath.isEmpty(), c.shape > 7);
    }
}

TEST_F (PushButtonTest, aRoundedRectangleOf40By20)
{
    restyle (1, 0, 40, 20);
    // The aspect is the inset height over the inset width, 18 / 38, scaled by 0.9.
    EXPECT_FLOAT_EQ (button.aspect, 18.0f / 38.0f * 0.9f);

    // Corner size 1.5: the corner pixel stays clear, the edge next to it is outline.
    const auto image = renderComponent (button);
    EXPECT_LT (pixelAt (image, 1, 1).getAlpha(), 0xc0);
    EXPECT_EQ (pixelAt (image, 20, 1).getAlpha(), 0xff);
}

TEST_F (PushButtonTest, aButtonTooSmallToDrawKeepsItsGeometry)
{
    restyle (1, 2, 40, 20);
    const auto bounds = button.bounds;
    const auto outline = button.outlinePath.getBounds();

    // A width of 2, a height of 1 and a zero size each leave the geometry from the 40 by 20 layout
    // unchanged, and the aspect stays finite.
    for (const auto& size : { juce::Point<int> (2, 20), juce::Point<int> (40, 1), juce::Point<int> (0, 0) })
    {
        button.setSize (size.x, size.y);
        button.resized();
        EXPECT_EQ (button.bounds, bounds);
        EXPECT_EQ (button.outlinePath.getBounds(), outline);
        EXPECT_TRUE (std::isfinite (button.aspect));
    }
}

/** Rows whose pixels are as bright as the label text. */
juce::Range<int> labelRows (const juce::Image& image)
{
    // A row counts once any of its pixels is bright, and the break moves on to the next row. The
    // result runs from the first such row to one past the last.
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (pixelAt (image, x, y).getBrightness() > 0.5f)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }

    return { first, last + 1 };
}

TEST_F (PushButtonTest, aSpaceSplitsTheLabelAndAnUnderscoreShowsAsASpace)
{
    restyle (0, 0, 80, 40);

    button.setButtonText ("AB CD");
    const auto twoLines = labelRows (renderComponent (button));
    button.setButtonText ("AB_CD");
    const auto oneLine = labelRows (renderComponent (button));

    ASSERT_FALSE (oneLine.isEmpty());
    EXPECT_GE (twoLines.getLength(), oneLine.getLength() + 6) << "the second line sits 8 pixels lower";
    EXPECT_LT (twoLines.getStart(), oneLine.getStart());
}

TEST_F (PushButtonTest, theLedLightsByToggleStateOrLedLit)
{
    restyle (0, 2, 60, 40); // bar LED: x 12.6 to 47.4, y 6.7 to 9.4
    const juce::Point<int> onLed { 30, 8 };
    // An unlit LED is drawn in the LED colour at brightness 0.05. Each colour check allows a
    // tolerance of 3.
    const auto dark = button.style.ledColour.withBrightness (0.05f);

    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), onLed.x, onLed.y), dark, 3));

    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), onLed.x, onLed.y), button.style.ledColour, 3));

    button.setToggleState (false, juce::dontSendNotification);
    // ledLit alone lights the LED while the toggle state is off.
    button.ledLit = true;
    EXPECT_TRUE (coloursMatch (pixelAt (renderComponent (button), onLed.x, onLed.y), button.style.ledColour, 3));
}

TEST_F (PushButtonTest, theGlowComesOnlyWithALitLed)
{
    // Samples the pixel at (30, 30), low on the face and below the bar LED.
    const auto facePixel = [this]
    { return pixelAt (renderComponent (button), 30, 30); };

    restyle (0, 0, 60, 40);
    const auto noLedOff = facePixel();
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (facePixel(), noLedOff) << "LED style 0 never lights or glows";

    restyle (0, 2, 60, 40);
    button.setToggleState (false, juce::dontSendNotification);
    const auto unlit = facePixel();
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_NE (facePixel(), unlit) << "a lit LED glows over the face";
}

TEST_F (PushButtonTest, ledStyle3LightsTheLabelInsteadOfALamp)
{
    restyle (0, 3, 80, 40);
    button.setButtonText ("ON");
    button.style.ledColour = juce::Colours::red;
    button.ledLit = true;

    // Style 3 draws no lamp and gives the lit colour to the label text instead. The text is
    // searched for over the whole image with a tolerance of 30 to allow for blended glyph edges.
    const auto image = renderComponent (button);
    bool sawRedText = false;

    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 80; ++x)
            sawRedText = sawRedText || coloursMatch (pixelAt (image, x, y), juce::Colours::red, 30);

    EXPECT_TRUE (sawRedText);
    EXPECT_TRUE (button.ledPath.isEmpty());
}
} // namespace
