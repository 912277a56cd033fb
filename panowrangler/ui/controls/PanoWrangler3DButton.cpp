/*
 * Paints the raised toggle button. The face is the component less a margin on the right and below.
 * A blurred shadow image the size of the whole component is cached and rebuilt only when the size
 * changes. Each paint checks the cache first, then draws shadow, face, outline and text in that
 * order.
 */
#include "panowrangler/ui/controls/PanoWrangler3DButton.h"

namespace
{
constexpr int blurKernelSize = 10;
constexpr float blurRadius = 6.0f;

// The extent less the margin, clamped at 0: a 60 by 30 button gets a 50 by 20 face, and an 8-wide
// one gets zero width and so no face.
int faceExtent (int extent)
{
    return extent > PanoWrangler3DButton::shadowMargin ? extent - PanoWrangler3DButton::shadowMargin : 0;
}
} // namespace

PanoWrangler3DButton::PanoWrangler3DButton()
    : juce::Button ("3D")
{
    setClickingTogglesState (true);
}

PanoWrangler3DButton::~PanoWrangler3DButton() = default;

juce::Rectangle<int> PanoWrangler3DButton::getFaceBounds() const
{
    return { 0, 0, faceExtent (getWidth()), faceExtent (getHeight()) };
}

void PanoWrangler3DButton::rebuildShadowIfResized()
{
    if (shadow.isValid() && shadow.getWidth() == getWidth() && shadow.getHeight() == getHeight())
        return;

    // An image needs a positive size, so the cache is emptied instead; a later valid size rebuilds
    // it.
    if (getWidth() <= 0 || getHeight() <= 0)
    {
        shadow = {};
        return;
    }

    shadow = juce::Image (juce::Image::ARGB, getWidth(), getHeight(), true);
    const auto face = getFaceBounds();

    if (! face.isEmpty())
    {
        {
            // The inner scope closes this Graphics before the blur reads the image.
            juce::Graphics sg (shadow);
            sg.setColour (juce::Colour (shadowColour));
            sg.fillRect (face);
        }

        juce::ImageConvolutionKernel kernel (blurKernelSize);
        kernel.createGaussianBlur (blurRadius);
        kernel.applyToImage (shadow, shadow, shadow.getBounds());
    }
}

void PanoWrangler3DButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const auto face = getFaceBounds();
    rebuildShadowIfResized();

    if (face.isEmpty())
        return;

    if (! shouldDrawButtonAsDown && shadow.isValid())
        g.drawImageAt (shadow, 0, 0);

    g.setColour (getToggleState() ? colour : juce::Colour (offColour));
    g.fillRect (face);

    g.setColour (juce::Colour (inkColour));
    g.drawRect (face, 1);
    g.setFont (fonts->boldFont (textHeight));
    g.drawText (getButtonText(), face, juce::Justification::centred, false);
}
