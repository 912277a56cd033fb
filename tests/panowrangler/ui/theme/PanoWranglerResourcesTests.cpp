/*
 * These tests check that registering the product's resources makes each table entry reachable
 * through the framework's lookup by its exact name. They check that the font entries load as
 * typefaces and that a name with the same hash as a real one finds nothing. Each picture must
 * decode as an RGBA PNG at its known size, and each tab strip's two halves must differ. An image
 * widget given the wordmark's name must render the decoded pixels. Both tests call the
 * registration first, so neither needs the other to have run before it.
 */
#include "panowrangler/ui/theme/PanoWranglerResources.h"

#include "qvf_plugin/xci/widgets/XciImage.h"

#include "panowrangler/plugin/BuiltProductWidget.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

namespace names = PanoWranglerResourceNames;

TEST (PanoWranglerResourcesTest, theTypefacesAndPicturesAreFoundByTheirExactNameThroughTheFrameworkTable)
{
    // This runs again in the second test, so registering twice must leave the table usable.
    registerPanoWranglerResources();

    int typefaces = 0;
    const auto entries = getPanoWranglerResources();

    for (const auto& entry : entries)
    {
        SCOPED_TRACE (entry.name);
        // The data pointer, not just the bytes, must match, so the lookup hands back the table's
        // own storage.
        const auto found = qvf::getEmbeddedResource (entry.name);
        ASSERT_EQ (found.data, entry.data);
        ASSERT_EQ (found.size, entry.size);

        if (entry.name.endsWith (".ttf"))
        {
            // A null result here means the embedded bytes are not a font JUCE can load.
            EXPECT_NE (juce::Typeface::createSystemTypefaceFor (found.data, found.size), nullptr);
            ++typefaces;
        }
    }

    // With the framework's splash screen, the table holds two typefaces and nine pictures.
    EXPECT_EQ (entries.size(), 10u);
    EXPECT_EQ (typefaces, 2);
    EXPECT_FALSE (qvf::getEmbeddedResource (qvf::EmbeddedResourceNames::splashScreen).isEmpty());

    // "uB" hashes as "ta": the colliding name finds nothing instead of the tab.
    const juce::String real (names::tabEffect), colliding ("uBb_effect.png");
    // This is an ASSERT so that the two checks below only run when the names really collide;
    // without a collision they would prove nothing.
    ASSERT_EQ (qvf::hashEmbeddedResourceName (colliding), qvf::hashEmbeddedResourceName (real));
    EXPECT_FALSE (qvf::getEmbeddedResource (real).isEmpty());
    // The lookup must compare the whole name after the hash matches.
    EXPECT_TRUE (qvf::getEmbeddedResource (colliding).isEmpty());
}

TEST (PanoWranglerResourcesTest, eachPictureDecodesAtItsSizeTabButtonsShowTwoStatesAndAnImageWidgetDrawsTheWordmark)
{
    registerPanoWranglerResources();

    const struct
    {
        const char* name;
        int width, height;
        bool twoStates;
    } pictures[] = {
        { names::makerLogo, 172, 47, false },
        { names::publisherLogo, 172, 47, false },
        { names::tabBassBypass, 127, 58, true },
        { names::tabEffect, 111, 58, true },
        { names::tabInputRouting, 145, 58, true },
        { names::tabLfo, 127, 58, true },
        { names::editorBackground, 960, 374, false },
        { names::wordmark, 167, 27, false },
    };

    for (const auto& picture : pictures)
    {
        SCOPED_TRACE (picture.name);
        const auto resource = qvf::getEmbeddedResource (picture.name);
        ASSERT_FALSE (resource.isEmpty());
        juce::MemoryInputStream stream (resource.data, resource.size, false);
        EXPECT_TRUE (juce::PNGImageFormat().canUnderstand (stream));
        // The header's bit depth and colour type: 8 bits a channel, RGBA.
        ASSERT_GT (resource.size, 26u);
        EXPECT_EQ (static_cast<const juce::uint8*> (resource.data)[24], 8);
        EXPECT_EQ (static_cast<const juce::uint8*> (resource.data)[25], 6);

        const auto image = qvf::decodeEmbeddedImage (resource);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), picture.width);
        EXPECT_EQ (image.getHeight(), picture.height);
        EXPECT_TRUE (image.hasAlphaChannel());

        // The top half is compared with the bottom half, pixel for pixel. For the 111×58 effect
        // tab, half is 29 and the top half holds 3219 pixels, so more than 1609 of them must
        // differ.
        if (picture.twoStates)
        {
            const auto half = picture.height / 2;
            int differing = 0;

            for (int y = 0; y < half; ++y)
                for (int x = 0; x < picture.width; ++x)
                    differing += image.getPixelAt (x, y) != image.getPixelAt (x, y + half) ? 1 : 0;

            EXPECT_GT (differing, picture.width * half / 2) << "the selected tab looks unlike the idle one";
        }
    }

    // An "image" widget named after the wordmark shows it at its own size, pixel for pixel.
    auto built = qvf::test::buildProductWidget<qvf::qvf::XciImage> (qvf::qvf::XciImage::typeName, { 0, 0, 167, 27 },
                                                                    { { qvf::qvf::XciImage::imageNameAttribute, names::wordmark } });
    // The bounds above equal the wordmark's decoded size, so no scaling comes between it and the
    // rendered snapshot.
    auto& widget = *built;

    const auto expected = qvf::decodeEmbeddedImage (qvf::getEmbeddedResource (names::wordmark));
    const auto shown = qvf::test::renderComponent (widget);
    int inked = 0;

    for (int y = 0; y < expected.getHeight(); ++y)
    {
        for (int x = 0; x < expected.getWidth(); ++x)
        {
            const auto want = expected.getPixelAt (x, y);

            // Pixels with partial alpha are left unchecked. Only fully opaque pixels must match in
            // colour, and fully clear ones must stay clear.
            if (want.getAlpha() == 255)
            {
                ++inked;
                ASSERT_TRUE (qvf::test::coloursMatch (qvf::test::pixelAt (shown, x, y), want)) << x << ", " << y;
            }
            else if (want.getAlpha() == 0)
            {
                ASSERT_EQ (qvf::test::pixelAt (shown, x, y).getAlpha(), 0) << x << ", " << y;
            }
        }
    }

    // This proves that the opaque-pixel check above actually ran over the letters.
    EXPECT_GT (inked, 300) << "the wordmark's letters are drawn solid";
}
