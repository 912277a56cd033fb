/*
 * Draws an embedded image with a set opacity. The image is either scaled to fit or placed left,
 * right or centred, depending on the rescale flag that resized sets.
 */
#include "qvf_plugin/xci/widgets/XciImage.h"

#include "qvf_core/LogMessage.h"
#include "qvf_plugin/xci/resources/EmbeddedResource.h"

namespace qvf::qvf
{
XciImage::XciImage (ObjConfig& context)
    : XmlComponentInterface (context)
{
}

XciImage::~XciImage() = default;

// Any text other than "right" or "centre", an empty one included, gives left alignment.
int XciImage::parseAlign (const juce::String& text)
{
    if (text == "right")
        return alignRight;

    if (text == "centre")
        return alignCentre;

    return alignLeft;
}

void XciImage::configure()
{
    const auto name = definition.getAttribute (imageNameAttribute).toString();
    const auto resource = getEmbeddedResource (name);

    // A missing resource is logged, and the image decoded earlier, if any, stays.
    if (resource.isEmpty())
        QVF_LOG_MESSAGE (LogLevel::error, "Image not found %s", name);
    else
        image = decodeEmbeddedImage (resource);

    const auto alphaValue = definition.getAttribute (alphaAttribute);
    // A void alpha means fully opaque.
    alpha = alphaValue.isVoid() ? 1.0f : (float) (double) alphaValue;
    align = parseAlign (definition.getAttribute (alignAttribute).toString());

    repaint();
}

void XciImage::resized()
{
    const int w = getWidth(), h = getHeight();

    // With a zero size or no image, rescale keeps its previous value.
    if (w != 0 && h != 0 && image.isValid())
        rescale = w / image.getWidth() != 1 || h / image.getHeight() != 1;
}

void XciImage::paint (juce::Graphics& g)
{
    // Opacity is set before the validity check, but nothing is drawn without an image.
    g.setOpacity (alpha);

    if (! image.isValid())
        return;

    const int w = getWidth(), h = getHeight();
    const int iw = image.getWidth(), ih = image.getHeight();
    juce::AffineTransform transform;

    if (rescale)
    {
        if (iw >= 1 && ih >= 1)
        {
            // Uniform fit, then centring: for 200x100 over a 100x100 image, s = 1 and the image
            // moves 50 px right.
            const auto s = juce::jmin ((float) w / (float) iw, (float) h / (float) ih);
            transform = juce::AffineTransform::scale (s).translated (((float) w - (float) iw * s) * 0.5f,
                                                                     ((float) h - (float) ih * s) * 0.5f);
        }
    }
    else if (align == alignRight)
    {
        transform = juce::AffineTransform::translation ((float) (w - iw), 0.0f);
    }
    else if (align == alignCentre)
    {
        // The halves use integer division, so an odd leftover loses its half pixel.
        transform = juce::AffineTransform::translation ((float) ((w - iw) / 2), (float) ((h - ih) / 2));
    }

    g.drawImageTransformed (image, transform);
}
} // namespace qvf::qvf
