#pragma once

#include "qvf_plugin/xci/controls/KnobLaf.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

namespace qvf
{
/** The framework's rotary knob: a SliderBase in rotary style with the style fields its own
    look-and-feel (KnobLaf) reads. The knob creates, installs and owns that look-and-feel.
    Geometry fields take effect at the look's next rebuild, i.e. the knob's next size change.
    Message thread. */
class Knob : public SliderBase
{
public:
    Knob();
    ~Knob() override;

    float bodyInset = 0.0f;                   // extra inset of the body inside the area left for the ring
    float pointerThickness = 1.2f;            // pointer width in knob units (diameter / 30)
    float ringProportion = 0.12f;             // ring width as a share of the ring's outer radius
    float shadingOpacity = 0.5f;              // opacity of the layer that shades the body
    float shadowScale = 0.75f;                // cast-shadow lobe radius relative to the body radius
    bool grip = false;                        // serrated grip edge around the body
    juce::Colour customColour { 0xffffff00 }; // the owner's chosen colour; the drawing reads the slider colour
    juce::Colour bodyColour = juce::Colour (0xff808080).withBrightness (0.2f);
    juce::Colour tickColour { 0xff808080 };
    bool ringVisible = true;    // value ring drawn, body inset by the ring gap
    float ringGapFactor = 1.2f; // scales the gap between ring area and body

    std::unique_ptr<KnobLaf> knobLaf;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};
} // namespace qvf
