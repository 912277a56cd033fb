/*
 * Pixel tests for the background, plain panel, container and output panel widgets. Each widget is
 * built from its product definition through buildProductWidget, or by hand where the builder would
 * mask what is tested, and is then rendered and probed at fixed points. The background tests pin a
 * gradient that starts at row 30, shadow bands at the top and around row 285, and one-pixel black
 * rules in columns 0 and 284. They also check that these stay at the same place on a larger ground
 * while the gradient stretches to the full height.
 */
#include "panowrangler/ui/panels/OutputPanel.h"
#include "panowrangler/ui/panels/PanoWranglerBackground.h"
#include "panowrangler/ui/panels/PanoWranglerContainer.h"
#include "panowrangler/ui/panels/PanoWranglerPanel.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;
using qvf::test::renderComponent;

/** The colour a band's gradient gives at a row over the background's own colour there. */
juce::Colour shadedAt (juce::Colour ground, float shadowAlpha)
{
    // Laying black at shadowAlpha over the ground darkens it; for example, alpha 0.3 * 7 / 8 =
    // 0.2625 at row 0.
    return ground.overlaidWith (juce::Colours::black.withAlpha (shadowAlpha));
}

TEST (PanoWranglerBackgroundTest, theGroundIsAGradientFromRowThirtyWithBandsAndRules)
{
    auto built = qvf::test::buildProductWidget<PanoWranglerBackground> ("PanoWranglerBackground", { 0, 0, 285, 430 });
    auto& background = *built;
    const auto image = renderComponent (background);

    const auto top = PanoWranglerBackground::gradientTop;
    const auto bottom = PanoWranglerBackground::gradientBottom;

    // Above row 30 the top colour, at the bottom edge nearly the bottom colour.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 20), top));
    // The gradient runs over the 400 rows from 30 to 430. Row 240 is sampled at its centre, 240.5,
    // giving a proportion of 210.5 / 400, about 0.53.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 240), top.interpolatedWith (bottom, (240.5f - 30.0f) / 400.0f), 3));

    // Band 1 darkest at its top row, gone by row 4; bands 2 and 3 darkest at the seam at 285.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 0), shadedAt (top, 0.3f * 7.0f / 8.0f), 6));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 5), top));
    // 288 − 3 is row 285, the seam between the upper and lower bands; row 292 lies below both.
    const auto seam = pixelAt (image, 100, 288 - 3);
    const auto clear = pixelAt (image, 100, 292);
    EXPECT_LT (seam.getBrightness(), clear.getBrightness());
    // Brightness rising away from rows 284 and 429 shows that each lower band is darkest at its
    // bottom row.
    EXPECT_LT (pixelAt (image, 100, 284).getBrightness(), pixelAt (image, 100, 279).getBrightness());
    EXPECT_LT (pixelAt (image, 100, 429).getBrightness(), pixelAt (image, 100, 424).getBrightness());

    // Black rules in columns 0 and 284.
    EXPECT_EQ (pixelAt (image, 0, 200), juce::Colour (0xff000000));
    EXPECT_EQ (pixelAt (image, 284, 200), juce::Colour (0xff000000));
    // Column 1 is not black, so each rule is one pixel wide.
    EXPECT_NE (pixelAt (image, 1, 200), juce::Colour (0xff000000));
}

TEST (PanoWranglerBackgroundTest, bandsAndRulesKeepTheirPlaceWhenTheGroundIsLarger)
{
    auto built = qvf::test::buildProductWidget<PanoWranglerBackground> ("PanoWranglerBackground", { 0, 0, 320, 600 });
    auto& background = *built;
    const auto image = renderComponent (background);

    // On a 320-wide ground the right rule stays in column 284 and does not move to the new right
    // edge, 319.
    EXPECT_EQ (pixelAt (image, 284, 500), juce::Colour (0xff000000));
    EXPECT_NE (pixelAt (image, 319, 500), juce::Colour (0xff000000));
    EXPECT_LT (pixelAt (image, 100, 429).getBrightness(), pixelAt (image, 100, 424).getBrightness());
    // The bottom row still reaches gradientBottom, so the gradient follows the full 600-unit
    // height.
    EXPECT_TRUE (coloursMatch (pixelAt (image, 100, 599), PanoWranglerBackground::gradientBottom, 3));
}

TEST (PanoWranglerPanelTest, thePanelIsOpaqueBlackAndShowsItselfOnConfigure)
{
    // Made by hand: the builder shows every widget its definition does not hide, which would
    // hide whether configure shows the panel.
    qvf::test::WidgetContext context;
    auto config = context.makeElementConfig ("Element", "pwpanel");
    qvf::UiDefinition (config.element).getGui().setProperty ("container_only", true, nullptr);
    PanoWranglerPanel panel (config);
    // The panel starts hidden; only configure makes it visible.
    EXPECT_FALSE (panel.isVisible());
    panel.configure();
    EXPECT_TRUE (panel.isVisible());

    panel.setSize (50, 30);
    // Any interior pixel is opaque black, so the panel fills its whole area.
    EXPECT_EQ (pixelAt (renderComponent (panel), 25, 15), juce::Colour (0xff000000));
}

TEST (PanoWranglerContainerTest, theContainerShowsOnlyItsChildren)
{
    auto built = qvf::test::buildProductWidget<PanoWranglerContainer> ("PanoWranglerContainer", { 0, 0, 50, 30 });
    auto& container = *built;
    // Zero alpha at the centre shows the container draws no ground of its own.
    EXPECT_EQ (pixelAt (renderComponent (container), 25, 15).getAlpha(), 0);
}

TEST (OutputPanelTest, theCaptionSitsOnTheMiddleAndTheRuleOnTheLastRow)
{
    auto built = qvf::test::buildProductWidget<OutputPanel> ("OutputPanel", { 0, 0, 200, 30 });
    auto& panel = *built;

    // The caption is centred vertically with truncation: (30 − 14) / 2 = 8 and (31 − 14) / 2 =
    // 8.5, which both give row 8.
    EXPECT_EQ (panel.getCaptionArea(), juce::Rectangle<int> (10, 8, 100, 14));
    panel.setSize (200, 31);
    EXPECT_EQ (panel.getCaptionArea(), juce::Rectangle<int> (10, 8, 100, 14));

    panel.setSize (200, 30);
    const auto image = renderComponent (panel);
    // The rule fills the last row, so its row moves with the height.
    EXPECT_EQ (pixelAt (image, 150, 29), juce::Colour (0xff000000));

    // Rows stop at 28, so the rule on row 29 never counts as caption ink.
    int inkLeft = 200, inkRight = 0, inkTop = 30, inkBottom = 0;

    for (int x = 0; x < 200; ++x)
        for (int y = 0; y < 29; ++y)
            if (pixelAt (image, x, y).getAlpha() > 0x80)
            {
                inkLeft = juce::jmin (inkLeft, x);
                inkRight = juce::jmax (inkRight, x);
                inkTop = juce::jmin (inkTop, y);
                inkBottom = juce::jmax (inkBottom, y);
            }

    EXPECT_GE (inkLeft, 10);
    // The first ink may fall a couple of units inside the caption area, because of the glyph's
    // side bearing.
    EXPECT_LE (inkLeft, 12);
    EXPECT_GE (inkTop, 8);
    EXPECT_LE (inkBottom, 22);
    EXPECT_LT (inkRight, 110);
}
} // namespace
