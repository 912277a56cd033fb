#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The embedded typefaces, images and logos of the user interface, decoded once per process.

    Hold it through juce::SharedResourcePointer<SharedUiResources>: the first holder decodes
    everything from the data built into the library, the last one frees it. The look-and-feel
    holds it for its whole life; dialogs and windows that draw the images hold it too. Readers use
    the fields directly; they never change while the holder exists.

    Threads: a reference may be taken and released on any thread that builds or destroys a plug-in
    instance (JUCE's message-manager lock held, as for any component work); the fields are used on
    the message thread. */
class SharedUiResources
{
public:
    SharedUiResources();
    ~SharedUiResources();

    /** Typeface names the framework's fonts refer to. */
    static constexpr const char* iconTypefaceName = "FontAwesome";

    /** The maker's logo, white on transparent, 650 x 70; drawn faintly behind dialogs. */
    const juce::Image headerImage;
    /** The product banner, 513 x 150. Held for widgets that name it. */
    const juce::Image bannerImage;

    /** FontAwesome: the icons. */
    const juce::Typeface::Ptr iconTypeface;
    /** Open Sans Regular. Held for completeness; the look-and-feel never selects it. */
    const juce::Typeface::Ptr regularTypeface;
    /** Open Sans Semibold: every default-named font that is not bold. */
    const juce::Typeface::Ptr semiBoldTypeface;
    /** Open Sans Bold: every default-named font whose style says bold. */
    const juce::Typeface::Ptr boldTypeface;

    /** The product logo (view box 504 x 152). Callers that keep it take a copy (createCopy). */
    const std::unique_ptr<juce::Drawable> logoDrawable;
    /** The maker's wide word mark (view box 1613 x 186), stored black and turned white on loading. */
    const std::unique_ptr<juce::Drawable> wideLogoDrawable;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedUiResources)
};
} // namespace qvf
