/*
 * A button drawn from one embedded picture. configure decodes the picture named in the widget's
 * settings and cuts it into off and on halves. paintButton stretches the half that matches the
 * toggle state over the button. Clicks come back through the button's own listener to the switch
 * binding.
 */
#include "panowrangler/ui/controls/PanoWranglerImageButton.h"

#include "panowrangler/ui/theme/PanoWranglerResources.h"

PanoWranglerImageButton::PanoWranglerImageButton (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context),
      juce::Button ("ButtonName"),
      binding (*this, definition)
{
    // The pictures are the product's entries of the resource table.
    registerPanoWranglerResources();
    addListener (this);
    definition.runAttributeCallbacks();
}

PanoWranglerImageButton::~PanoWranglerImageButton()
{
    removeListener (this);
}

juce::Array<juce::Image> PanoWranglerImageButton::splitStates (const juce::Image& picture)
{
    if (! picture.isValid())
        return { juce::Image(), juce::Image() };

    // Integer halving: a 41-pixel-tall picture gives halves of rows 0–19 and 20–39, and row 40 is
    // left out.
    const auto w = picture.getWidth(), half = picture.getHeight() / 2;
    return { picture.getClippedImage ({ 0, 0, w, half }), picture.getClippedImage ({ 0, half, w, half }) };
}

void PanoWranglerImageButton::configure()
{
    binding.configure();
    images = splitStates (qvf::decodeEmbeddedImage (qvf::getEmbeddedResource (definition.getAttribute (imageNameAttribute).toString())));
    repaint();
}

void PanoWranglerImageButton::buttonClicked (juce::Button*)
{
    binding.clicked();
}

void PanoWranglerImageButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto index = getToggleState() ? 1 : 0;

    if (index >= images.size() || ! images[index].isValid())
        return;

    const auto& image = images.getReference (index);
    const auto iw = image.getWidth(), ih = image.getHeight();
    // Width and height scale separately, so the half fills the button whatever its aspect. A
    // picture under 1 pixel in either direction is drawn untransformed rather than divided by
    // zero.
    const auto transform = iw >= 1 && ih >= 1
                               ? juce::AffineTransform::scale ((float) getWidth() / (float) iw, (float) getHeight() / (float) ih)
                               : juce::AffineTransform();
    g.drawImageTransformed (image, transform);
}
