/*
 * Tests the embedded resource lookup and the image widget. Resource names are hashed and then
 * matched exactly. The product's table is searched after the framework's own, and a later table
 * replaces an earlier one. XciImage reads "image_name", "alpha" and "align" from its gui, logs
 * unknown names, and places or scales its picture. ImageWidget builds one widget in a context of
 * its own from a set of gui properties. solidImage gives a picture of a known colour, so rendered
 * pixels show where it was drawn. takePendingErrors is called between cases so that each check
 * sees only the errors it caused.
 */
#include "qvf_plugin/xci/resources/EmbeddedResource.h"
#include "qvf_plugin/xci/widgets/XciImage.h"

#include "corelib/qvf_plugin/common/EditorTestSupport.h"
#include "support/ComponentSnapshot.h"

#include <gtest/gtest.h>

using ::qvf::qvf::XciImage;
// The names of this file live in a namespace of its own, so that the using-directive reaches no
// other source compiled in the same batch.
namespace XciImageTests
{
using namespace qvf;
using namespace ::qvf::test;

namespace
{
// Fully opaque, so drawn pixels are told from the transparent background by their alpha alone.
const juce::Colour imageColour (0xffff0000);

juce::Image solidImage (int width, int height)
{
    // The final true clears the new image to transparent before it is filled.
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), imageColour);
    return image;
}

struct ImageWidget
{
    // The given properties are copied onto the element's gui node before the build, so the widget
    // reads them as it is made.
    explicit ImageWidget (const juce::NamedValueSet& gui = {})
    {
        auto guiNode = UiDefinition (context.defineElement ("image", XciImage::typeName)).getGui();

        for (const auto& property : gui)
            guiNode.setProperty (property.name, property.value, nullptr);

        // Errors logged by earlier cases are dropped, so anything pending after the build comes
        // from this widget.
        takePendingErrors();
        built = context.build();
        // Points into built, so it is valid only while built lives.
        image = &built->get<XciImage> ("image");
    }

    WidgetContext context;
    std::unique_ptr<BuiltWidgets> built;
    XciImage* image = nullptr;
};

juce::NamedValueSet gui (std::initializer_list<juce::NamedValueSet::NamedValue> values)
{
    return juce::NamedValueSet (values);
}
} // namespace

TEST (EmbeddedResource, namesAreHashedAsSignedBytesAndLookedUpExactly)
{
    // A base-31 polynomial over the characters: "" gives 0, "a" gives 97, "ab" gives 97 * 31 + 98
    // = 3105.
    EXPECT_EQ (hashEmbeddedResourceName (""), 0u);
    EXPECT_EQ (hashEmbeddedResourceName ("a"), 97u);
    EXPECT_EQ (hashEmbeddedResourceName ("ab"), 97u * 31u + 98u);
    // The two UTF-8 bytes count as signed values, -61 and -87, and the negative sum wraps into the
    // unsigned result.
    EXPECT_EQ (hashEmbeddedResourceName (juce::String (juce::CharPointer_UTF8 ("\xc3\xa9"))), (juce::uint32) (-61 * 31 - 87));

    const auto splash = getEmbeddedResource (EmbeddedResourceNames::splashScreen);
    ASSERT_FALSE (splash.isEmpty());
    // The splash resource decodes to a 781 by 332 image.
    const auto decoded = juce::ImageFileFormat::loadFrom (splash.data, splash.size);
    EXPECT_EQ (decoded.getWidth(), 781);
    EXPECT_EQ (decoded.getHeight(), 332);

    // Lookup is exact: a different capital or an empty name finds nothing.
    EXPECT_TRUE (getEmbeddedResource ("Splash_screen.png").isEmpty());
    EXPECT_TRUE (getEmbeddedResource ("").isEmpty());

    // "tQ" hashes as "sp" does: a name with the splash screen's hash is still not the splash screen.
    const juce::String colliding ("tQlash_screen.png");
    // 116 * 31 + 81 = 3677 = 115 * 31 + 112, so the hashes match, yet the exact name comparison
    // still rejects the entry.
    ASSERT_EQ (hashEmbeddedResourceName (colliding), hashEmbeddedResourceName (EmbeddedResourceNames::splashScreen));
    EXPECT_TRUE (getEmbeddedResource (colliding).isEmpty());
}

TEST (EmbeddedResource, theProductsEntriesAreFoundAfterTheFrameworksOwnAndByTheirExactName)
{
    static const char productBytes[] = "product";
    static const char shadowBytes[] = "shadow";
    const EmbeddedResourceTable before { { "kept_png", productBytes, sizeof (productBytes) } };
    // This first table is replaced by the next call, so "kept_png" is no longer found.
    setProductEmbeddedResources (before);

    setProductEmbeddedResources ({ { "picture_png", productBytes, sizeof (productBytes) },
                                   { EmbeddedResourceNames::splashScreen, shadowBytes, sizeof (shadowBytes) } });

    EXPECT_EQ (getEmbeddedResource ("picture_png").data, (const void*) productBytes);
    EXPECT_EQ (getEmbeddedResource ("picture_png").size, sizeof (productBytes));
    // The product's entry named like the splash screen does not shadow the framework's, which is
    // searched first.
    EXPECT_NE (getEmbeddedResource (EmbeddedResourceNames::splashScreen).data, (const void*) shadowBytes);
    EXPECT_TRUE (getEmbeddedResource ("kept_png").isEmpty()) << "a later table replaces the earlier one";
    // "qJ" hashes as "pi".
    ASSERT_EQ (hashEmbeddedResourceName ("qJcture_png"), hashEmbeddedResourceName ("picture_png"));
    EXPECT_TRUE (getEmbeddedResource ("qJcture_png").isEmpty());

    EXPECT_FALSE (decodeEmbeddedImage (getEmbeddedResource (EmbeddedResourceNames::splashScreen)).isNull());
    // The "product" bytes are not an image file, so decoding them gives a null image.
    EXPECT_TRUE (decodeEmbeddedImage (getEmbeddedResource ("picture_png")).isNull());
    // An empty table is set again so later tests see no product entries.
    setProductEmbeddedResources ({});
}

TEST (XciImage, anEmbeddedImageIsLoadedByNameAndAnUnknownNameIsLogged)
{
    ImageWidget found (gui ({ { "image_name", EmbeddedResourceNames::splashScreen } }));
    EXPECT_EQ (found.image->getImage().getWidth(), 781);
    EXPECT_TRUE (takePendingErrors().empty());

    // An unknown name leaves the image invalid and logs exactly one error, with the name in its
    // message.
    ImageWidget missing (gui ({ { "image_name", "nothing.png" } }));
    EXPECT_FALSE (missing.image->getImage().isValid());
    const auto errors = takePendingErrors();
    ASSERT_EQ (errors.size(), 1u);
    EXPECT_EQ (errors[0].message, "Image not found nothing.png");
    EXPECT_EQ (errors[0].level, LogLevel::error);

    // configure() with the same unknown name keeps an image already set and logs again, which the
    // last takePendingErrors clears.
    missing.image->setImage (solidImage (10, 10));
    missing.image->configure();
    EXPECT_TRUE (missing.image->getImage().isValid()) << "an unknown name keeps the previous image";
    takePendingErrors();
}

TEST (XciImage, alphaAndAlignComeFromTheirAttributes)
{
    struct Row
    {
        juce::NamedValueSet gui;
        float alpha;
        int align;
    };

    // Alpha defaults to 1 and align to left. Alpha text that is not a number gives 0. Align is
    // matched case-sensitively, so "Centre" falls back to left.
    const Row rows[] = {
        { gui ({}), 1.0f, XciImage::alignLeft },
        { gui ({ { "alpha", 0.5 }, { "align", "right" } }), 0.5f, XciImage::alignRight },
        { gui ({ { "alpha", "not a number" }, { "align", "centre" } }), 0.0f, XciImage::alignCentre },
        { gui ({ { "align", "Centre" } }), 1.0f, XciImage::alignLeft },
    };

    for (const auto& row : rows)
    {
        ImageWidget w (row.gui);
        EXPECT_FLOAT_EQ (w.image->getAlpha(), row.alpha);
        EXPECT_EQ (w.image->getAlign(), row.align);
        takePendingErrors();
    }
}

TEST (XciImage, anImageIsPlacedByAlignOrFittedWhenTheSizesDisagree)
{
    struct Row
    {
        const char* align;
        int width, height;
        bool rescale;
        juce::Point<int> inside, outside;
    };

    // The image is 100 by 50. Unscaled, "right" in 150 by 60 puts its top-left at (150 - 100, 0) =
    // (50, 0).
    const Row rows[] = {
        { "right", 150, 60, false, { 50, 0 }, { 49, 0 } },   // unscaled, top-left at (50, 0)
        { "centre", 150, 60, false, { 25, 5 }, { 24, 5 } },  // ((150 - 100) / 2, (60 - 50) / 2)
        { "Centre", 150, 60, false, { 0, 0 }, { 100, 0 } },  // not "centre": top-left
        { "right", 200, 100, true, { 0, 0 }, { 100, 100 } }, // scaled by 2, whatever align says
        { "left", 99, 50, true, { 1, 25 }, { 98, 49 } },     // scaled by 0.99, centred vertically
    };

    for (const auto& row : rows)
    {
        ImageWidget w (gui ({ { "align", row.align } }));
        w.image->setImage (solidImage (100, 50));
        w.image->setSize (row.width, row.height);
        takePendingErrors();

        EXPECT_EQ (w.image->isRescaling(), row.rescale) << row.align << " " << row.width;
        const auto rendered = renderComponent (*w.image);
        EXPECT_TRUE (coloursMatch (pixelAt (rendered, row.inside.x, row.inside.y), imageColour, 2)) << row.align << " " << row.width;

        // In the 0.99 scale the edge pixel is only partly covered, so it is only required to be
        // less than fully opaque.
        if (row.rescale && row.width == 99)
            EXPECT_LT (pixelAt (rendered, row.outside.x, row.outside.y).getAlpha(), 0xff);
        else
            EXPECT_EQ (pixelAt (rendered, row.outside.x, row.outside.y).getAlpha(), 0) << row.align << " " << row.width;
    }
}

TEST (XciImage, alphaDrawsTheImageFaintAndAResizeWithoutImageChangesNothing)
{
    ImageWidget faint (gui ({ { "alpha", 0.5 } }));
    faint.image->setImage (solidImage (100, 50));
    faint.image->setSize (100, 50);
    // Alpha 0.5 of a fully opaque colour gives about 0.5 * 255, that is 128.
    EXPECT_NEAR (pixelAt (renderComponent (*faint.image), 10, 10).getAlpha(), 128, 2);

    ImageWidget empty;
    takePendingErrors();
    // With no image set, a resize turns no scaling on and nothing is drawn.
    empty.image->setSize (300, 300);
    EXPECT_FALSE (empty.image->isRescaling());
    EXPECT_EQ (pixelAt (renderComponent (*empty.image), 10, 10).getAlpha(), 0);
}
} // namespace XciImageTests
