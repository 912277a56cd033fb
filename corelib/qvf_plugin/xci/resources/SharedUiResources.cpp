/*
 * Decodes every embedded image, typeface and logo once in the constructor's member initialisers;
 * the small loaders only turn the binary data's int sizes into size_t for the JUCE decoders.
 */
#include "qvf_plugin/xci/resources/SharedUiResources.h"

#include <QvfBinaryData.h>

namespace qvf
{
namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

juce::Image loadImage (const char* data, int size)
{
    // Gives a null image when the data does not decode.
    return juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

std::unique_ptr<juce::Drawable> loadDrawable (const char* data, int size)
{
    return juce::Drawable::createFromImageData (data, (size_t) size);
}

// Parses the word-mark SVG and recolours its black to white; if parsing fails, it asserts in debug
// builds and returns null, and that null is stored as is.
std::unique_ptr<juce::Drawable> loadWhiteDrawable (const char* data, int size)
{
    auto drawable = loadDrawable (data, size);
    jassert (drawable != nullptr); // the embedded SVG is ours and must parse

    if (drawable != nullptr)
        drawable->replaceColour (juce::Colours::black, juce::Colours::white);

    return drawable;
}
} // namespace

// The initialisers follow the header's declaration order (images, then typefaces, then drawables),
// which is the order in which they run.
SharedUiResources::SharedUiResources()
    : headerImage (loadImage (binary::maker_header_png, binary::maker_header_pngSize)),
      bannerImage (loadImage (binary::product_banner_png, binary::product_banner_pngSize)),
      iconTypeface (loadTypeface (binary::FontAwesome_otf, binary::FontAwesome_otfSize)),
      regularTypeface (loadTypeface (binary::OpenSansRegular_ttf, binary::OpenSansRegular_ttfSize)),
      semiBoldTypeface (loadTypeface (binary::OpenSansSemibold_ttf, binary::OpenSansSemibold_ttfSize)),
      boldTypeface (loadTypeface (binary::OpenSansBold_ttf, binary::OpenSansBold_ttfSize)),
      logoDrawable (loadDrawable (binary::product_logo_svg, binary::product_logo_svgSize)),
      wideLogoDrawable (loadWhiteDrawable (binary::maker_wordmark_svg, binary::maker_wordmark_svgSize))
{
}

// Members go in reverse order: the drawables, the typefaces, then the images.
SharedUiResources::~SharedUiResources() = default;
} // namespace qvf
