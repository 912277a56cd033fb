#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The product's raised toggle button: a face in `colour` when on and light grey when off, a
    near-black outline and text in the bold product face, over a soft shadow that disappears while
    the button is held down. The face keeps 10 units free on the right and below for the shadow.
    Clicking toggles the state. Message thread only. */
class PanoWrangler3DButton : public juce::Button
{
public:
    static constexpr int shadowMargin = 10;
    static constexpr juce::uint32 defaultColour = 0xff4682b4;
    static constexpr juce::uint32 offColour = 0xffd3d3d3;
    static constexpr juce::uint32 inkColour = 0xff181206;
    static constexpr juce::uint32 shadowColour = 0xe6000000;
    static constexpr float textHeight = 12.0f;

    PanoWrangler3DButton();
    ~PanoWrangler3DButton() override;

    /** The face rectangle: the button's area less the shadow margin, empty at 10 units or less. */
    juce::Rectangle<int> getFaceBounds() const;

    /** The blurred shadow as last built; empty before the first paint. */
    const juce::Image& getShadowImage() const noexcept { return shadow; }

    /** Face colour when on; owners may set it. */
    juce::Colour colour { defaultColour };

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    void rebuildShadowIfResized();

    juce::SharedResourcePointer<SharedFonts> fonts;
    juce::Image shadow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PanoWrangler3DButton)
};
