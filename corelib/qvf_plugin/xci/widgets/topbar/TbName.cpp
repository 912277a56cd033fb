/*
 * Shows the preset name; a change restarts the flash, which timerCallback decays on every tick
 * until paintButton draws the plain text colour again.
 */
#include "qvf_plugin/xci/widgets/topbar/TbName.h"

namespace qvf::qvf
{
TbName::TbName (TbColours barColours)
    : TbItem (barColours, slotIndex, "Name", nullptr)
{
}

TbName::~TbName() = default;

void TbName::setName (const juce::String& newPresetName)
{
    if (newPresetName != presetName)
    {
        presetName = newPresetName;
        startTimer (flashIntervalMs);
        flash = flashStart;
    }

    repaint();
}

void TbName::timerCallback()
{
    flash *= flashDecay;

    // From 1.4 the ninth tick falls to about 0.97, so a flash lasts nine ticks (about 450 ms); the
    // negated test also stops on NaN.
    if (! (flash >= 1.0f))
    {
        stopTimer();
        flash = 1.0f;
    }

    repaint();
}

void TbName::paintButton (juce::Graphics& g, bool, bool)
{
    const auto area = paintBackground (g);
    g.setColour (colours.text.withMultipliedBrightness (flash));
    g.drawText (presetName, area, juce::Justification::centred, true);
}
} // namespace qvf::qvf
