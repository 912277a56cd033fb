#include "panowrangler/ui/theme/SharedFonts.h"

#include "panowrangler/ui/theme/PanoWranglerResources.h"

namespace
{
juce::Typeface::Ptr loadTypeface (const char* resourceName)
{
    const auto resource = qvf::findEmbeddedResource (getPanoWranglerResources(), resourceName);
    auto face = juce::Typeface::createSystemTypefaceFor (resource.data, resource.size);
    jassert (face != nullptr); // the embedded files are ours and must load
    return face;
}
} // namespace

SharedFonts::SharedFonts()
    : regular (loadTypeface (PanoWranglerResourceNames::typefaceRegular)),
      bold (loadTypeface (PanoWranglerResourceNames::typefaceBold))
{
}

// The faces go in reverse order of construction: bold, then regular.
SharedFonts::~SharedFonts() = default;

juce::Font SharedFonts::regularFont (float height) const
{
    return juce::Font (regular).withHeight (height);
}

juce::Font SharedFonts::boldFont (float height) const
{
    return juce::Font (bold).withHeight (height);
}
