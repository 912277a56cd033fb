#include "qvf_plugin/xci/widgets/topbar/TbName.h"

#include "qvf_plugin/xci/widgets/topbar/XmlTopBar.h"

namespace qvf::qvf
{
TbName::TbName (XmlTopBar* bar)
    : TbItem (bar, slotIndex, "Name", nullptr)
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
    g.setColour (topBar->getTextColour().withMultipliedBrightness (flash));
    g.drawText (presetName, area, juce::Justification::centred, true);
}
} // namespace qvf::qvf
