/*
 * Shows a two-line caption and one trim. configure builds the trim around GainSlider for the
 * "bypass_gain" attribute, gives it a caption label and lays it out at once. resized keeps the
 * trim near the bottom left. GainSlider paints only its value as decibel text.
 */
#include "panowrangler/ui/panels/BassBypassPanel.h"

#include "panowrangler/ui/theme/EasyLabel.h"

#include <cmath>

BassBypassPanel::GainSlider::GainSlider()
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    // There is no text box; paint draws the value itself.
    setTextBoxStyle (juce::Slider::NoTextBox, false, 50, 20);
}

BassBypassPanel::GainSlider::~GainSlider() = default;

juce::String BassBypassPanel::GainSlider::decibelText (double value)
{
    // The figure is 20 log10 of the linear value, floored at -100. 0.5 gives "-6.0dB", and 1e-6
    // would give -120 but reads "-100.0dB". Zero, negatives, NaN and infinity also read
    // "-100.0dB".
    const auto figure = value > 0.0 && std::isfinite (value) ? juce::jmax ((double) floorDecibels, 20.0 * std::log10 (value))
                                                             : (double) floorDecibels;
    return juce::String (figure, 1) + "dB";
}

void BassBypassPanel::GainSlider::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::steelblue.withRotatedHue (-0.1f));
    g.setFont (fonts->regularFont (14.0f));
    g.drawText (decibelText (getValue()), getLocalBounds(), juce::Justification::left, true);
}

BassBypassPanel::BassBypassPanel (qvf::ObjConfig& context)
    : qvf::XmlComponentInterface (context)
{
}

BassBypassPanel::~BassBypassPanel() = default;

void BassBypassPanel::configure()
{
    trim = std::make_unique<TrimControl> ("Trim", config, definition, gainAttribute);
    addAndMakeVisible (*trim, -1);
    new EasyLabel (trim.get(), "TRIM", EasyLabel::sideCaption (juce::Colour (captionColour), -15)); // owned by the slider's property

    // Places the new trim now rather than at the next size change.
    resized();
}

void BassBypassPanel::resized()
{
    if (trim != nullptr)
        trim->setBounds (40, getHeight() - 22, 50, 20);
}

void BassBypassPanel::paint (juce::Graphics& g)
{
    g.setFont (fonts->regularFont (textHeight));
    g.setColour (juce::Colour (captionColour));
    // The two caption lines meet at the middle row: at height 100, "BASS" spans rows 36 to 50 and
    // "BYPASS" rows 50 to 64.
    const auto middle = getHeight() / 2;
    g.drawText ("BASS", juce::Rectangle<int> (10, middle - 14, 100, 14), juce::Justification::left, true);
    g.drawText ("BYPASS", juce::Rectangle<int> (10, middle, 100, 14), juce::Justification::left, true);
}
