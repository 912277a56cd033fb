/*
 * A toggle button painted as an ellipse filling its bounds less 1 px per side. It is yellow when
 * on and near-black when off, with an outline in the same colour at 80% brightness.
 */
#include "qvf_plugin/xci/widgets/OnOffPanelButton.h"

namespace qvf::qvf
{
namespace
{
constexpr float outlineThickness = 1.5f;
constexpr float outlineBrightness = 0.8f;
} // namespace

OnOffPanelButton::OnOffPanelButton()
    : juce::Button (componentName)
{
    setClickingTogglesState (true);
}

void OnOffPanelButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto colour = juce::Colour (getToggleState() ? onColour : offColour);
    // jmax keeps the ellipse size at zero rather than negative for a button under 2 px.
    const juce::Rectangle<float> ellipse (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0),
                                          (float) juce::jmax (getHeight() - 2, 0));
    g.setColour (colour);
    g.fillEllipse (ellipse);
    g.setColour (colour.withMultipliedBrightness (outlineBrightness));
    g.drawEllipse (ellipse, outlineThickness);
}
} // namespace qvf::qvf
