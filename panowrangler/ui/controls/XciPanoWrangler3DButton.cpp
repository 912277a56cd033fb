#include "panowrangler/ui/controls/XciPanoWrangler3DButton.h"

XciPanoWrangler3DButton::XciPanoWrangler3DButton (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context),
      binding (*this, definition)
{
    definition.runAttributeCallbacks();
}

XciPanoWrangler3DButton::~XciPanoWrangler3DButton() = default;

void XciPanoWrangler3DButton::configure()
{
    binding.configure();

    // Only a colour with a non-zero alpha byte counts: an RGB number keeps the previous colour.
    const auto argb = (juce::uint32) (juce::int64) definition.getAttribute (colourAttribute);

    if (argb > 0xffffffu)
        colour = juce::Colour (argb);

    repaint();
}

void XciPanoWrangler3DButton::clicked()
{
    binding.clicked();
}
