#pragma once

#include "qvf_plugin/xci/SharedUiResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The framework's look-and-feel: the scheme colours in JUCE's colour table, and the embedded
    typefaces for every font that uses JUCE's default sans-serif name or "FontAwesome".

    One instance serves the whole process. Hold it through
    juce::SharedResourcePointer<LookAndFeelQV>: the first holder creates it, the last deletes it.
    The processor base holds it for the processor's life and makes it JUCE's default look-and-feel;
    editors and widgets hold it while they use it. Classes that derive from it (a knob's own look)
    are separate, unshared instances.

    While it exists it holds the shared UI resources and one tooltip window shared by the process.
    When it goes and is still JUCE's default look-and-feel, it first hands that role back to JUCE,
    so nothing keeps drawing or resolving fonts through a deleted object.

    Threads: references may be taken and released on any thread that builds or destroys a plug-in
    instance, with JUCE's message-manager lock held (creating and deleting it touches components and
    the desktop). Creation and deletion run under the shared pointer's lock: nothing that they run
    may take a reference on LookAndFeelQV itself (getDefaultFont included). Everything else runs on
    the message thread. */
class LookAndFeelQV : public juce::LookAndFeel_V3,
                      public juce::DeletedAtShutdown
{
public:
    /** The holder of the embedded typefaces, images and logos. */
    using SharedResources = SharedUiResources;

    /** Height of the framework's default font before a caller's extra height. */
    static constexpr float defaultFontHeight = 10.5f;

    LookAndFeelQV();
    ~LookAndFeelQV() override;

    /** Copies the current scheme colours (and the fixed colours that go with them) into this
        look-and-feel's colour table. Runs at construction; run it again after changing the scheme.
        Message thread (or the constructing thread, during construction). */
    void setColourScheme();

    /** JUCE's default sans-serif font, plain, at defaultFontHeight + extraHeight. Takes a reference
        on the shared look-and-feel for the call (creating it when none exists). Any thread that may
        create the look-and-feel; never from inside its creation or deletion. */
    static juce::Font getDefaultFont (float extraHeight);

    /** Default sans-serif name: Open Sans Bold when the style name contains "bold" in any case,
        else Open Sans Semibold. Exactly "FontAwesome": the icon face. Anything else: JUCE's lookup. */
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

private:
    juce::SharedResourcePointer<SharedUiResources> sharedResources;
    juce::SharedResourcePointer<juce::TooltipWindow> sharedTooltipWindow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelQV)
};
} // namespace qvf
