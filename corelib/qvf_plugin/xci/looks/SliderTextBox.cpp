/*
 * Builds a slider's text box: it picks the label class by slider style, then sets the
 * justification, the label's colours and font, and the colours of the editor the label opens for
 * typing, which it takes from the slider's own text-box colours.
 */
#include "qvf_plugin/xci/looks/SliderTextBox.h"

#include "qvf_plugin/xci/looks/ColourScheme.h"
#include "qvf_plugin/xci/looks/LookAndFeelQV.h"
#include "qvf_plugin/xci/looks/SliderLabelCompVerticalBar.h"

namespace qvf
{
namespace
{
const juce::Colour verticalBarOutline (0xff505050);
constexpr juce::uint8 translucentEditorAlpha = 0xb2;
constexpr float verticalBarFontHeight = 10.0f;
constexpr float plainFontExtraHeight = 1.0f;
} // namespace

juce::Label* makeSliderTextBox (juce::Slider& slider)
{
    const auto style = slider.getSliderStyle();
    const auto verticalBar = style == juce::Slider::LinearBarVertical;

    // Held as a unique_ptr until the end, then released to the slider, which owns it.
    std::unique_ptr<juce::Label> label;

    if (verticalBar)
        label = std::make_unique<SliderLabelCompVerticalBar>();
    else
        label = std::make_unique<LookAndFeelQV::SliderLabelComp>();

    label->setJustificationType (juce::Justification::centred);

    label->setColour (juce::Label::textColourId, schemeText);
    label->setColour (juce::Label::outlineColourId, verticalBar ? verticalBarOutline : juce::Colours::transparentBlack);
    // Vertical bars use a plain 10-point font; every other style gets the framework font at 10.5 +
    // 1 = 11.5.
    label->setFont (verticalBar ? juce::Font (verticalBarFontHeight) : LookAndFeelQV::getDefaultFont (plainFontExtraHeight));
    label->setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);

    // Both bar styles, LinearBar and LinearBarVertical, get a partly transparent editor
    // background; every other style keeps it fully opaque.
    const auto editorAlpha = verticalBar || style == juce::Slider::LinearBar ? translucentEditorAlpha : (juce::uint8) 0xff;

    label->setColour (juce::TextEditor::textColourId, slider.findColour (juce::Slider::textBoxTextColourId));
    label->setColour (juce::TextEditor::backgroundColourId,
                      slider.findColour (juce::Slider::textBoxBackgroundColourId).withAlpha (editorAlpha));
    label->setColour (juce::TextEditor::outlineColourId, slider.findColour (juce::Slider::textBoxOutlineColourId));

    return label.release();
}
} // namespace qvf
