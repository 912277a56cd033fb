#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's two typefaces, decoded once per process from the product's resource table:
    DejaVu Sans Condensed Regular for every product text that names a product face, and
    DejaVu Sans Condensed Bold for the face text of the 3-D button.

    Hold it through juce::SharedResourcePointer<SharedFonts>: the first holder decodes both faces
    (regular first), the last one frees them, and the next first holder decodes them anew. Readers
    use the fields directly; they never change while the holder exists.

    Threads: a reference may be taken and released on any thread that builds or destroys a widget
    (JUCE's shared pointer counts users under its own lock); the faces are used on the message
    thread. */
class SharedFonts
{
public:
    SharedFonts();
    ~SharedFonts();

    /** A font on the regular face at the given height. */
    juce::Font regularFont (float height) const;

    /** A font on the bold face at the given height. */
    juce::Font boldFont (float height) const;

    const juce::Typeface::Ptr regular;
    const juce::Typeface::Ptr bold;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedFonts)
};
