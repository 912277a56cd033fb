/*
 * Builds one channel strip from two switches bound to store settings. channelSettingsFor picks the
 * side's on and phase setting names, and the constructor binds a PluginParameterButton to each.
 * The on switch reads its owner for the side colour and the letter. setMode changes only that
 * letter and repaints the on switch. faceColour gives both switches the same on, off and hover
 * colours.
 */
#include "panowrangler/ui/panels/PanoWranglerChannel.h"

#include "panowrangler/state/PanoWranglerStoreIds.h"

namespace
{
struct ChannelSettings
{
    const char* on;
    const char* phase;
};

ChannelSettings channelSettingsFor (const juce::String& side)
{
    namespace ids = PanoWranglerStoreIds;
    // With assertions off, any side other than "l" gets the right channel's settings.
    jassert (side == "l" || side == "r"); // the input-routing table has settings for these two only

    if (side == "l")
        return { ids::channelLeftOn, ids::channelLeftPhase };

    return { ids::channelRightOn, ids::channelRightPhase };
}
} // namespace

PanoWranglerChannel::PanoWranglerChannel (qvf::ObjConfig& config, qvf::UiDefinition& definition, const juce::String& sideToUse)
    : side (sideToUse),
      onButton (config, definition, channelSettingsFor (sideToUse).on),
      phaseButton (config, definition, channelSettingsFor (sideToUse).phase)
{
    // Without an owner, the on switch paints in the left colour with no letter.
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
    // The phase switch takes 24 units at the right and the on switch the rest: width 60 gives 36
    // and 24. Any width under 24 leaves both switches zero wide.
    const auto onWidth = w - juce::jmin (w, phaseWidth);
    const auto p = juce::jmin (onWidth, phaseWidth);
    onButton.setBounds (0, 0, onWidth, h);
    phaseButton.setBounds (w - p, 0, p, h);
}

void PanoWranglerChannel::setMode (int newMode)
{
    mode = newMode;
    // Only the on switch shows the letter, so only it needs repainting.
    onButton.repaint();
}

juce::String PanoWranglerChannel::getLetter() const
{
    const auto isLeft = side == "l";

    // Side-mid shows S on the left strip and M on the right, mid-side shows the reverse, and every
    // other mode shows L and R.
    if (mode == PanoWranglerStoreIds::sideMidRouting)
        return isLeft ? "S" : "M";

    if (mode == PanoWranglerStoreIds::midSideRouting)
        return isLeft ? "M" : "S";

    return isLeft ? "L" : "R";
}

juce::Colour PanoWranglerChannel::faceColour (juce::Colour onColour, bool isOn, bool isHighlighted)
{
    const auto colour = isOn ? onColour : juce::Colour (offColour);
    return isHighlighted ? colour.contrasting (0.1f) : colour;
}

void PanoWranglerChannel::FlatButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    const auto isLeft = owner == nullptr || owner->getSide() == "l";
    g.setColour (faceColour (juce::Colour (isLeft ? leftOnColour : rightOnColour), getToggleState(), shouldDrawButtonAsHighlighted));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    g.setColour (juce::Colours::black);
    // The letter sits in the face inset by 2 on each side, shrunk to nothing for faces narrower or
    // shorter than 4.
    g.drawText (owner != nullptr ? owner->getLetter() : juce::String(),
                juce::Rectangle<int> (2, 2, juce::jmax (0, getWidth() - 4), juce::jmax (0, getHeight() - 4)),
                juce::Justification::centred, true);
}

void PanoWranglerChannel::PhaseButton::paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted, bool)
{
    g.setColour (faceColour (juce::Colour (phaseOnColour), getToggleState(), shouldDrawButtonAsHighlighted));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    // A 7-wide circle centred on the face, crossed by a 9 by 9 diagonal through its centre.
    const auto cx = (float) getWidth() / 2.0f, cy = (float) getHeight() / 2.0f;
    g.setColour (juce::Colours::black);
    g.drawEllipse (cx - 3.5f, cy - 3.5f, 7.0f, 7.0f, 1.0f);
    g.drawLine (cx - 4.5f, cy + 4.5f, cx + 4.5f, cy - 4.5f, 1.0f);
}
