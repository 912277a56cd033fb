#include "editor/SharedFonts.h"

#include <PanoWranglerBinaryData.h>

namespace
{
juce::Typeface::Ptr loadTypeface (const char* data, int size)
{
    auto face = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    jassert (face != nullptr); // the embedded files are ours and must load
    return face;
}
} // namespace

SharedFonts::SharedFonts()
    : regular (loadTypeface (PanoWranglerBinary::DejaVuSansCondensed_ttf, PanoWranglerBinary::DejaVuSansCondensed_ttfSize)),
      bold (loadTypeface (PanoWranglerBinary::DejaVuSansCondensedBold_ttf, PanoWranglerBinary::DejaVuSansCondensedBold_ttfSize))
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
