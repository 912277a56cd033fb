/*
 * Parses the built-in SVG once into a shared composite drawable, and draws the wordmark by
 * recolouring and fitting a fresh copy of it on each call.
 */
#include "panowrangler/ui/panels/ProductWordmark.h"

#include <PanoWranglerBinaryData.h>

namespace
{
std::shared_ptr<juce::DrawableComposite> parseWordmark()
{
    // The explicit byte count bounds the read, so the data needs no terminating null.
    const juce::String svgText (juce::CharPointer_UTF8 (PanoWranglerBinary::product_wordmark_svg),
                                (size_t) PanoWranglerBinary::product_wordmark_svgSize);

    const auto element = juce::XmlDocument (svgText).getDocumentElement();

    if (element == nullptr)
        return {};

    auto drawable = juce::Drawable::createFromSVG (*element);

    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get()))
    {
        // The unique_ptr gives up ownership first, so only the shared_ptr deletes the composite.
        drawable.release();
        return std::shared_ptr<juce::DrawableComposite> (composite);
    }

    return {};
}
} // namespace

const std::shared_ptr<juce::DrawableComposite>& getProductLogoDrawable()
{
    static const std::shared_ptr<juce::DrawableComposite> wordmark = parseWordmark();
    return wordmark;
}

void drawProductLogo (juce::Graphics& g, juce::Rectangle<float> area, juce::Colour colour)
{
    const auto& wordmark = getProductLogoDrawable();

    if (wordmark == nullptr)
        return;

    // The copy takes the recolour and the fit, so the shared drawable stays as it was parsed.
    const auto copy = wordmark->createCopy();
    copy->replaceColour (juce::Colours::black, colour);

    if (area.getWidth() > 0.0f && area.getHeight() > 0.0f)
        copy->setTransformToFit (area, juce::RectanglePlacement::centred);

    copy->draw (g, 1.0f);
}
