/*
 * Installs an owned FaderLaf at construction and detaches it before deleting it, so the slider
 * never refers to a freed look-and-feel.
 */
#include "qvf_plugin/xci/controls/Fader.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
Fader::Fader() : faderLaf (std::make_unique<FaderLaf>()),
                 lineColour (schemeText)
{
    setLookAndFeel (faderLaf.get());
    setSliderStyle (juce::Slider::LinearVertical);
}

Fader::~Fader()
{
    setLookAndFeel (nullptr);
    faderLaf.reset();
}
} // namespace qvf
