// The embedded assets as the holder decodes them: the right faces, the images and logos at their
// sizes, and the wide logo turned from black to white.
#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <QvfBinaryData.h>
#include <gtest/gtest.h>

namespace
{
using SharedResources = juce::SharedResourcePointer<qvf::SharedUiResources>;

/** An SVG picture's view box, which JUCE keeps as the content area of the picture's top element. */
juce::Rectangle<float> viewBox (const juce::Drawable& drawable)
{
    const auto* composite = dynamic_cast<const juce::DrawableComposite*> (&drawable);
    return composite != nullptr ? composite->getContentArea() : juce::Rectangle<float>();
}

/** The picture at its own size, on a transparent background. */
juce::Image render (const juce::Drawable& drawable)
{
    const auto area = viewBox (drawable).getSmallestIntegerContainer();
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    juce::Graphics g (image);
    drawable.draw (g, 1.0f);
    return image;
}

struct OpaqueColours
{
    int count = 0;
    std::set<juce::uint32> colours;
};

/** The colours of the fully covered pixels (edges are blended with the transparent background). */
OpaqueColours opaquePixels (const juce::Image& image)
{
    OpaqueColours result;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (const auto c = image.getPixelAt (x, y); c.getAlpha() == 255)
            {
                ++result.count;
                result.colours.insert (c.getARGB());
            }

    return result;
}

TEST (SharedUiResources, typefacesAreTheEmbeddedOpenSansAndFontAwesome)
{
    const SharedResources resources;

    const struct
    {
        const char* field;
        juce::Typeface* face;
        const char* name;
        const char* style;
    } cases[] = {
        { "iconTypeface", resources->iconTypeface.get(), "FontAwesome", "Regular" },
        { "regularTypeface", resources->regularTypeface.get(), "Open Sans", "Regular" },
        { "semiBoldTypeface", resources->semiBoldTypeface.get(), "Open Sans", "Semibold" },
        { "boldTypeface", resources->boldTypeface.get(), "Open Sans", "Bold" },
    };

    for (const auto& c : cases)
    {
        ASSERT_NE (c.face, nullptr) << c.field;
        EXPECT_EQ (c.face->getName(), c.name) << c.field;
        EXPECT_EQ (c.face->getStyle(), c.style) << c.field;
    }
}

TEST (SharedUiResources, imagesAndLogosHaveTheirSizes)
{
    const SharedResources resources;

    EXPECT_EQ (resources->headerImage.getBounds(), juce::Rectangle<int> (650, 70));
    EXPECT_TRUE (resources->headerImage.hasAlphaChannel());
    EXPECT_EQ (resources->bannerImage.getBounds(), juce::Rectangle<int> (513, 150));

    ASSERT_NE (resources->logoDrawable, nullptr);
    ASSERT_NE (resources->wideLogoDrawable, nullptr);
    EXPECT_EQ (viewBox (*resources->logoDrawable), juce::Rectangle<float> (504.0f, 152.0f));
    EXPECT_EQ (viewBox (*resources->wideLogoDrawable), juce::Rectangle<float> (1613.0f, 186.0f));
}

TEST (SharedUiResources, headerImageIsWhiteOnTransparent)
{
    const SharedResources resources;
    const auto pixels = opaquePixels (resources->headerImage);

    EXPECT_GT (pixels.count, 1000);
    EXPECT_EQ (pixels.colours, std::set<juce::uint32> { 0xffffffff });
    EXPECT_EQ (resources->headerImage.getPixelAt (0, 0).getAlpha(), 0) << "the corner should be transparent";
}

TEST (SharedUiResources, wideLogoRendersWhiteWhereItsPictureIsBlack)
{
    const SharedResources resources;
    const auto asStored = juce::Drawable::createFromImageData (qvf::binary::maker_wordmark_svg,
                                                               (size_t) qvf::binary::maker_wordmark_svgSize);
    ASSERT_NE (asStored, nullptr);

    const auto stored = opaquePixels (render (*asStored));
    const auto loaded = opaquePixels (render (*resources->wideLogoDrawable));

    EXPECT_EQ (stored.colours, std::set<juce::uint32> { 0xff000000 });
    EXPECT_EQ (loaded.colours, std::set<juce::uint32> { 0xffffffff });
    EXPECT_GT (loaded.count, 10000);
    EXPECT_EQ (loaded.count, stored.count) << "recolouring changed the shape";
}

TEST (SharedUiResources, productLogoKeepsItsColours)
{
    const SharedResources resources;
    const auto pixels = opaquePixels (render (*resources->logoDrawable));

    // White lettering, a blue rule and gradient fills: more than just white, and no black.
    EXPECT_TRUE (pixels.colours.count (0xffffffff) == 1);
    EXPECT_TRUE (pixels.colours.count (0xff2f7fe0) == 1);
    EXPECT_GT (pixels.colours.size(), 10u);
    EXPECT_EQ (pixels.colours.count (0xff000000), 0u);
}
} // namespace
