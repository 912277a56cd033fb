#pragma once

#include "qvf_plugin/xci/controls/FaderLaf.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

namespace qvf
{
/** The framework's vertical fader: a SliderBase in style LinearVertical drawn by its own
    look-and-feel (FaderLaf), which it creates, installs and owns. Its colours are fixed at
    construction. Message thread. */
class Fader : public SliderBase
{
public:
    Fader();
    ~Fader() override;

    std::unique_ptr<FaderLaf> faderLaf;
    const juce::Colour capColour { juce::Colours::darkgrey };
    const juce::Colour lineColour; // the scheme's text colour when the fader is built
    const juce::Colour valueColour { juce::Colours::yellow };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Fader)
};
} // namespace qvf
