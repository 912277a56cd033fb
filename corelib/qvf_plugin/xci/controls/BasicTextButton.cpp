/*
 * Paints a flat button: a grey face (the scheme's bright text colour while highlighted), black
 * centred text over the whole bounds, then an optional one-pixel outline.
 */
#include "qvf_plugin/xci/controls/BasicTextButton.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"

namespace qvf
{
namespace
{
const juce::Colour faceColour (0xff555555);
const juce::Colour textColour (0xff000000);
} // namespace

BasicTextButton::BasicTextButton (const juce::String& buttonText) : juce::Button (buttonText)
{
    setButtonText (buttonText);
}

void BasicTextButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    // The pressed state looks the same as the released one; only the highlight changes the face.
    juce::ignoreUnused (down);

    const auto bounds = getLocalBounds();

    g.setFont (fontHeight);
    g.setColour (highlighted ? schemeTextBright : faceColour);
    g.fillRect (bounds);

    g.setColour (textColour);
    g.drawText (getButtonText(), bounds, juce::Justification::centred, false);

    if (outline)
    {
        g.setColour (schemeTextBright);
        g.drawRect (bounds, 1);
    }
}
} // namespace qvf
