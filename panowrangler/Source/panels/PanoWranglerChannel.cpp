/*
 * One stereo side's pair of toggle buttons: a flat on button showing the side's letter, and a
 * phase button drawn as a slashed circle. Both bind to definition attributes named from the side,
 * such as channel_l_on and channel_l_phase for side "l". setMode changes the letter, which the on
 * button reads back through its owner pointer when it paints.
 */
#include "panels/PanoWranglerChannel.h"

PanoWranglerChannel::PanoWranglerChannel (qvf::ObjConfig& config, qvf::UiDefinition& definition, const juce::String& sideToUse)
    : side (sideToUse),
      onButton (config, definition, "channel_" + sideToUse + "_on"),
      phaseButton (config, definition, "channel_" + sideToUse + "_phase")
{
    // The owner pointer lets the on button read the side and the mode. Without it, the button
    // paints in the left colour and shows no letter.
    onButton.owner = this;
    onButton.setClickingTogglesState (true);
    phaseButton.setClickingTogglesState (true);
    phaseButton.setTooltip ("Inverts the phase");
    addAndMakeVisible (onButton);
    addAndMakeVisible (phaseButton);
}

PanoWranglerChannel::~PanoWranglerChannel() = default;

void PanoWranglerChannel::resized()
{
    const auto w = getWidth(), h = getHeight();
    // The phase button takes phaseWidth and the on button the rest. When the component is narrower
    // than twice phaseWidth, the phase button shrinks to the on button's width: with phaseWidth 20
    // in a 30-wide component, the on button spans 0 to 10 and the phase button 20 to 30.
    const auto onWidth = w - juce::jmin (w, phaseWidth);
    const auto p = juce::jmin (onWidth, phaseWidth);
    onButton.setBounds (0, 0, onWidth, h);
    phaseButton.setBounds (w - p, 0, p, h);
}

void PanoWranglerChannel::setMode (int newMode)
{
    mode = newMode;
    onButton.repaint();
}

juce::String PanoWranglerChannel::getLetter() const
{
    // Mode 4 shows S on the left side and M on the right; mode 3 shows the reverse. Any other mode
    // shows plain L and R.
    const auto isLeft = side == "l";

    if (mode == 4)
        return isLeft ? "S" : "M";

    if (mode == 3)
        return isLeft ? "M" : "S";

    return isLeft ? "L" : "R";
}

juce::Colour PanoWranglerChannel::faceColour (juce::Colour onColour, bool isOn, bool isHighlighted)
{
    const auto colour = isOn ? onColour : juce::Colour (offColour);
    // A highlighted button shifts its face slightly, by 0.1, toward a contrasting colour.
    return isHighlighted ? colour.contrasting (0.1f) : colour;
}

void PanoWranglerChannel::FlatButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto isLeft = owner == nullptr || owner->getSide() == "l";
    g.setColour (faceColour (juce::Colour (isLeft ? leftOnColour : rightOnColour), getToggleState(), shouldDrawButtonAsHighlighted));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    g.setColour (juce::Colours::black);
    g.drawText (owner != nullptr ? owner->getLetter() : juce::String(),
                juce::Rectangle<int> (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4)),
                juce::Justification::centred, true);
}

void PanoWranglerChannel::PhaseButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (faceColour (juce::Colour (phaseOnColour), getToggleState(), shouldDrawButtonAsHighlighted));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    g.setColour (juce::Colours::black);
    // Draws a 7-unit circle crossed by a diagonal from lower left to upper right, centred on the
    // button.
    g.drawEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f, 1.0f);
    g.drawLine (cx - 4.5f, cy + 4.5f, cx + 4.5f, cy - 4.5f, 1.0f);
}
