#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "qvf_core/LogMessage.h"
#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/common/VeltraneProcessor.h"
#include "qvf_plugin/xci/ColourScheme.h"
#include "qvf_plugin/xci/DefinitionIds.h"
#include "qvf_plugin/xci/controls/CompactSlider.h"
#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/PopupKnobValue.h"

#include <cmath>

namespace qvf::qvf
{
namespace
{
constexpr const char* numberCharacters = "01234567890-. ";
} // namespace

XmlSliderQV::XmlSliderQV (ObjConfig& context)
    : XmlComponentInterface (context),
      slider (std::make_unique<Knob>())
{
    definition.bindAttribute (valueAttribute, [this] (const juce::var& value) { applyStoreValue (value); });
    definition.bindAttribute (colourAttribute, [] (const juce::var&) {});
    definition.bindAttribute (enableAttribute, [this] (const juce::var& value) { enableChanged (value); });

    definition.declareAttribute (styleAttribute, "knob", "Set the style, compact, fader or knob");
    definition.declareAttribute (textBoxRightAttribute, false, {});
    definition.declareAttribute (decimalPlacesAttribute, 2, {});
    definition.declareAttribute (acceptsNoteValuesAttribute, false, "Accept D2, E3 etc as text input.");
    definition.declareAttribute (graphicAttribute, 0, "Image reference number");
    definition.declareAttribute (unitsAttribute, juce::String(), "Units, e.g.Hz");
    definition.declareAttribute (midpointAttribute, false, "Whether the slider has top as zero");
    definition.declareAttribute (dbAttribute, false, {});
    definition.declareAttribute (percentageAttribute, false, "Display as percentages");
    definition.declareAttribute (popupTextBoxAttribute, false, "Whether the value should appear only when the knob is being moved.");
    definition.declareAttribute (integerAttribute, false, "Only allow integer values");
    definition.declareAttribute (gripAttribute, 0.0, "The amount of grip around the knob, if any.");
}

XmlSliderQV::~XmlSliderQV()
{
    if (slider != nullptr)
        slider->nameLabel = nullptr;

    nameLabel.reset();
    slider.reset();
}

void XmlSliderQV::configure()
{
    const auto style = definition.getAttribute (styleAttribute).toString();
    std::unique_ptr<SliderBase> made;

    if (style == "compact")
    {
        made = std::make_unique<CompactSlider>();
    }
    else if (style == "fader")
    {
        made = std::make_unique<Fader>();
    }
    else
    {
        auto knob = std::make_unique<Knob>();

        if ((double) definition.getAttribute (gripAttribute) > 0.0)
        {
            knob->grip = true;
            knob->resized();
        }

        const auto colour = definition.getAttribute (colourAttribute);

        if (colour.isString())
        {
            const auto c = juce::Colours::findColourForName (colour.toString(), juce::Colour (0xffff0000));
            knob->ringVisible = true;
            knob->customColour = c;
            knob->resized();
            knob->setColour (juce::Slider::rotarySliderFillColourId, c);
        }

        made = std::move (knob);
    }

    if (slider != nullptr)
        slider->nameLabel = nullptr;

    slider = std::move (made);
    addAndMakeVisible (*slider);
    slider->addListener (this);

    slider->units = definition.getAttribute (unitsAttribute).toString();
    slider->midpoint = (bool) definition.getAttribute (midpointAttribute);
    slider->percentage = (bool) definition.getAttribute (percentageAttribute);
    slider->decibels = (bool) definition.getAttribute (dbAttribute);
    slider->acceptsNoteValues = (bool) definition.getAttribute (acceptsNoteValuesAttribute);
    slider->decimalPlaces = (int) definition.getAttribute (decimalPlacesAttribute);

    const bool knobOrFader = dynamic_cast<CompactSlider*> (slider.get()) == nullptr;

    if ((bool) definition.getAttribute (popupTextBoxAttribute))
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);
        slider->valuePopup = std::make_unique<PopupKnobValue>();
        slider->addAndMakeVisible (*slider->valuePopup);
    }
    else if (knobOrFader)
    {
        textBoxHeight = knobTextBoxHeight;
        slider->setTextBoxStyle ((bool) definition.getAttribute (textBoxRightAttribute) ? juce::Slider::TextBoxLeft
                                                                                          : juce::Slider::TextBoxAbove,
                                 false, textBoxWidth, knobTextBoxHeight);
        slider->valuePopup.reset();
    }
    else
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);
    }

    if (! (bool) definition.getAttribute (noLabelAttribute))
    {
        const auto name = definition.getAttribute (nameAttribute).toString();
        nameLabel = std::make_unique<LabelQV> (name, name);
        nameLabel->setFont (juce::Font ((bool) definition.getAttribute (compactAttribute) ? compactLabelFontHeight : labelFontHeight));
        nameLabel->setColour (juce::Label::textColourId, schemeText);
        nameLabel->setJustificationType (juce::Justification::centred);
        addAndMakeVisible (*nameLabel);
    }

    slider->nameLabel = nameLabel.get();

    applyRange();
    slider->showZeroAsOff = (bool) definition.getAttribute (showZeroAsOffAttribute);
    resized();
}

void XmlSliderQV::applyRange()
{
    const auto node = definition.getAttributesTree (valueAttribute);
    const auto read = [&node] (const juce::Identifier& property)
    { return (double) node.getProperty (property); };
    const double min = read (DefinitionIds::min), max = read (DefinitionIds::max), skew = read (DefinitionIds::skew);
    const double interval = (bool) definition.getAttribute (integerAttribute) ? 1.0 : 0.0;

    // juce::Slider rejects an empty or reversed range and cannot use a skew that is not a
    // positive number: such a definition keeps the slider's range and gets a linear scale.
    if (std::isfinite (min) && std::isfinite (max) && max > min)
        slider->setRange (min, max, interval);
    else
        QVF_LOG_MESSAGE (LogLevel::error, "Slider %s has no usable range", definition.getAttribute (nameAttribute).toString());

    slider->setDoubleClickReturnValue (true, read ("defaultvalue"), juce::ModifierKeys::altModifier);
    slider->setSkewFactor (std::isfinite (skew) && skew > 0.0 ? skew : 1.0, false);
}

void XmlSliderQV::reportUnusualValue()
{
    const auto caption = nameLabel != nullptr ? nameLabel->getText() : definition.getAttribute (nameAttribute).toString();
    QVF_DEBUG_LOG ("unusual value for slider " + caption);
}

void XmlSliderQV::applyStoreValue (const juce::var& value)
{
    if (value.isString() && ! value.toString().containsOnly (numberCharacters))
    {
        slider->setValue (slider->getValueFromText (value.toString()), juce::dontSendNotification);
        return;
    }

    const double x = (double) value;

    if (std::isnan (x))
    {
        reportUnusualValue();
        return;
    }

    if (std::isinf (x))
    {
        // An infinity goes to the end of the range it points at; it is unusual, so it is logged.
        reportUnusualValue();
        slider->setValue (x > 0 ? slider->getMaximum() : slider->getMinimum(), juce::dontSendNotification);
        return;
    }

    slider->setValue (x, juce::dontSendNotification);
}

void XmlSliderQV::enableChanged (const juce::var& value)
{
    const bool enable = (bool) value;
    const float alpha = slider->getAlpha();

    if (! enable && alpha == 1.0f)
    {
        slider->setAlpha (disabledAlpha);

        if (nameLabel != nullptr)
        {
            nameLabel->colourLocked = true;
            nameLabel->setColour (juce::Label::textColourId, juce::Colour (disabledLabelColour).withMultipliedBrightness (0.5f));
            nameLabel->repaint();
        }
    }
    else if (enable && alpha != 1.0f)
    {
        slider->setAlpha (1.0f);

        if (nameLabel != nullptr)
        {
            nameLabel->colourLocked = false;
            nameLabel->setColour (juce::Label::textColourId, nameLabel->hovered ? schemeTextBright : schemeText);
            nameLabel->repaint();
        }
    }
}

void XmlSliderQV::sliderValueChanged (juce::Slider* changed)
{
    if (changed != slider.get())
        return;

    juce::Value bound;

    if (definition.getBoundValue (valueAttribute, bound))
        bound = (double) (float) changed->getValue();
}

void XmlSliderQV::sliderDragStarted (juce::Slider*)
{
    const int index = definition.getParamId (valueAttribute);

    if (index != -1 && config.processor != nullptr)
        config.processor->automationStatus.beginGesture (index);
}

void XmlSliderQV::sliderDragEnded (juce::Slider*)
{
    const int index = definition.getParamId (valueAttribute);

    if (index != -1 && config.processor != nullptr)
        config.processor->automationStatus.endGesture (index);
}

void XmlSliderQV::resized()
{
    const int w = getWidth(), h = getHeight();
    const auto area = getLocalBounds().withBottom (h - labelStrip);

    if (auto* knob = dynamic_cast<Knob*> (slider.get()))
    {
        const int d = juce::jmin (area.getWidth(), area.getHeight());
        knob->setBounds (w / 2 - d / 2, area.getY(), d, area.getHeight());
        knob->bodyInset = 0.0f;
        knob->resized();
    }
    else
    {
        slider->setBounds (area);
    }

    if (nameLabel != nullptr)
        nameLabel->setBounds (0, h - labelHeight, w, labelHeight);
}
} // namespace qvf::qvf
