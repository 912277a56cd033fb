#include "qvf_plugin/xci/displays/InsetFrame.h"

#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace
{
using qvf::test::coloursMatch;
using qvf::test::pixelAt;

TEST (InsetFrameTest, theBevelIsDarkTopLeftAndLighterBottomRightInsideAnOutline)
{
    juce::Image image (juce::Image::ARGB, 60, 40, true);

    {
        juce::Graphics g (image);
        // The position of the rectangle is not used.
        qvf::drawInsetFrame (g, { 25, 25, 60, 40 });
    }

    const juce::Colour outline (0xff353535), dark (0xff202020), light (0xff404040);

    EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 0), outline));
    EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 2), dark));   // top bevel
    EXPECT_TRUE (coloursMatch (pixelAt (image, 2, 20), dark));   // left bevel
    EXPECT_TRUE (coloursMatch (pixelAt (image, 30, 37), light)); // bottom bevel
    EXPECT_TRUE (coloursMatch (pixelAt (image, 57, 20), light)); // right bevel
    EXPECT_EQ (pixelAt (image, 30, 20).getAlpha(), 0);           // the inside stays untouched
}
} // namespace
