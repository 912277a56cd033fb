/*
 * Checks the product wordmark, drawProductLogo, XmlBottomBar and ProductLogo by rendering each
 * into an image and measuring its ink with inkBounds. The first test fixes the shape of the one
 * shared parsed drawable: a row group holding twelve letter groups, each with one black path.
 * Later tests draw a recoloured copy or a whole widget and check where the ink lands. Each test
 * passes its own alpha or brightness threshold to inkBounds, so the boxes they check depend on
 * those cut-offs as much as on the drawing.
 */
#include "panowrangler/ui/panels/ProductLogo.h"
#include "panowrangler/ui/panels/ProductWordmark.h"
#include "panowrangler/ui/panels/XmlBottomBar.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

/** The bounding box of pixels that differ from the ground colour. */
juce::Rectangle<int> inkBounds (const juce::Image& image, std::function<bool (juce::Colour)> isInk)
{
    // An empty result means no pixel passed the predicate; callers then see a zero-sized rectangle
    // at the origin.
    juce::Rectangle<int> bounds;

    // Every pixel is tested row by row, so the cost is width times height predicate calls per
    // image.
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (isInk (pixelAt (image, x, y)))
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

    // Each pixel adds a 1x1 cell, so getRight and getBottom are one past the last inked column and
    // row.
    return bounds;
}

TEST (ProductWordmarkTest, theWordmarkIsTwelveBlackLettersInABoxOf187By25)
{
    const auto& wordmark = getProductLogoDrawable();
    ASSERT_NE (wordmark, nullptr);
    // Comparing the addresses of the two returned references shows that both calls hand back the
    // same object.
    EXPECT_EQ (&getProductLogoDrawable(), &wordmark); // parsed once

    // One group under the root, holding one group per letter, each holding one path.
    ASSERT_EQ (wordmark->getNumChildComponents(), 1);
    auto* row = wordmark->getChildComponent (0);
    ASSERT_EQ (row->getNumChildComponents(), 12);

    for (auto* letter : row->getChildren())
    {
        ASSERT_EQ (letter->getNumChildComponents(), 1);
        // A letter whose only child is not a DrawablePath yields nullptr here and stops the test.
        auto* path = dynamic_cast<juce::DrawablePath*> (letter->getChildComponent (0));
        ASSERT_NE (path, nullptr);
        EXPECT_EQ (path->getFill().colour, juce::Colours::black);
    }

    // Drawn at its own coordinates, 20 units in, the letters stay inside the 187 x 25 box.
    juce::Image image (juce::Image::ARGB, 227, 65, true);

    {
        juce::Graphics g (image);
        auto copy = wordmark->createCopy();
        // A copy is drawn so the shared drawable is untouched. The 227x65 image leaves a 20-unit
        // margin round the 187x25 box, so any overspill lands in the image and fails contains
        // instead of being clipped away.
        copy->draw (g, 1.0f, juce::AffineTransform::translation (20.0f, 20.0f));
    }

    // The 0x40 cut-off ignores faint antialiased fringes that could sit just outside the box.
    const auto ink = inkBounds (image, [] (juce::Colour c)
                                { return c.getAlpha() > 0x40; });
    EXPECT_TRUE (juce::Rectangle<int> (20, 20, 187, 25).contains (ink)) << ink.toString();
    // A width above 150 of the 187 rules out a wordmark that draws only a few letters and so fits
    // trivially.
    EXPECT_GT (ink.getWidth(), 150);
}

TEST (ProductWordmarkTest, drawingRecoloursACopyAndFitsItIntoTheArea)
{
    juce::Image image (juce::Image::ARGB, 200, 60, true);

    {
        juce::Graphics g (image);
        // The fit is limited by width: 150 / 187 is about 0.80, giving about 20 units of height,
        // centred in rows 10 to 50, hence row 30.
        drawProductLogo (g, { 20.0f, 10.0f, 150.0f, 40.0f }, juce::Colours::red);
    }

    const auto ink = inkBounds (image, [] (juce::Colour c)
                                { return c.getAlpha() > 0x80; });
    EXPECT_GE (ink.getX(), 20);
    EXPECT_LE (ink.getRight(), 170);
    EXPECT_GT (ink.getWidth(), 130); // the width governs the fit
    // Centred vertically: the 187 x 25 proportion gives about 20 units of height around row 30.
    EXPECT_NEAR (ink.getCentreY(), 30, 2);
    // The centre pixel may fall in a gap between letters, so a transparent pixel is accepted as
    // well as red.
    EXPECT_TRUE (coloursMatch (pixelAt (image, ink.getCentreX(), ink.getCentreY()), juce::Colours::red)
                 || pixelAt (image, ink.getCentreX(), ink.getCentreY()).getAlpha() == 0);

    // The shared drawable keeps its black.
    auto* letter = dynamic_cast<juce::DrawablePath*> (getProductLogoDrawable()->getChildComponent (0)->getChildComponent (0)->getChildComponent (0));
    ASSERT_NE (letter, nullptr);
    EXPECT_EQ (letter->getFill().colour, juce::Colours::black);
}

TEST (XmlBottomBarTest, theBarHasATopLineAGradientAndTheGreyWordmarkInTheMiddle)
{
    auto built = qvf::test::buildProductWidget<XmlBottomBar> ("PanoWranglerMiniBottomBar", { 0, 0, 285, 46 });
    auto& bar = *built;
    // X 67 is (285 − 150) / 2 = 67.5, rounded down.
    EXPECT_EQ (bar.getWordmarkArea(), juce::Rectangle<int> (67, 1, 150, 46));

    const auto image = renderComponent (bar);
    // Row 0 is the opaque black top line, and the gradient starts on row 1.
    EXPECT_EQ (pixelAt (image, 10, 0), juce::Colour (0xff000000));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 1), XmlBottomBar::gradientTop, 2));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 10, 45), XmlBottomBar::gradientBottom, 2));

    // Pixels brighter than 0.3 are treated as wordmark, since the gradient ground stays below
    // that.
    const auto ink = inkBounds (image, [] (juce::Colour c)
                                { return c.getBrightness() > 0.3f; });
    EXPECT_GE (ink.getX(), 67);
    EXPECT_LE (ink.getRight(), 217);
    EXPECT_GT (ink.getWidth(), 130);
    // The centre may land between letters on the dark ground, hence the second alternative.
    EXPECT_TRUE (coloursMatch (pixelAt (image, ink.getCentreX(), ink.getCentreY()), XmlBottomBar::wordmarkColour, 40)
                 || pixelAt (image, ink.getCentreX(), ink.getCentreY()).getBrightness() < 0.3f);
}

TEST (XmlBottomBarTest, aNarrowBarClipsTheWordmarkAtBothEdges)
{
    auto built = qvf::test::buildProductWidget<XmlBottomBar> ("PanoWranglerMiniBottomBar", { 0, 0, 100, 46 });
    auto& bar = *built;
    // At 100 wide the 150-wide area starts at (100 − 150) / 2 = −25, overhanging both sides by 25.
    EXPECT_EQ (bar.getWordmarkArea().getX(), -25);

    const auto ink = inkBounds (renderComponent (bar), [] (juce::Colour c)
                                { return c.getBrightness() > 0.3f; });
    // Ink reaching within a few units of both edges shows the wordmark is clipped rather than
    // shrunk to fit.
    EXPECT_LE (ink.getX(), 2);
    EXPECT_GE (ink.getRight(), 95);
}

TEST (ProductLogoTest, theLogoFillsWithTheTopBarGreyAndCentresTheWordmark)
{
    ProductLogo logo;
    logo.setSize (160, 46);
    const auto image = renderComponent (logo);
    // The corner at 2,2 lies outside the wordmark, so it shows the plain fill.
    EXPECT_EQ (pixelAt (image, 2, 2), ProductLogo::fillColour);

    const auto ink = inkBounds (image, [] (juce::Colour c)
                                { return c.getBrightness() > 0.5f; });
    // The wordmark must keep at least 16 units clear on each side of the 160-wide logo.
    EXPECT_GE (ink.getX(), 16);
    EXPECT_LE (ink.getRight(), 144);
}
} // namespace
