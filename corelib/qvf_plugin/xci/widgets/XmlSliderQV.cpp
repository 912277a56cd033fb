/*
 * Implements the slider widget. The constructor binds the store value, colour and enable
 * attributes, declares the rest and subscribes to the modulation-channel message. configure builds
 * the control named by "style", applies the definition's attributes and range, rebuilds the rings
 * and lays everything out. Store changes reach the slider through valueAttachment without
 * notification. User edits and drags return through the listener callbacks. Each modulation
 * channel keeps its ring, label, amount attachment and source binding in channels at its own
 * index, and they are rebuilt whenever configure runs.
 */
#include "qvf_plugin/xci/widgets/XmlSliderQV.h"

#include "qvf_core/PluginLogs.h"
#include "qvf_plugin/interthread/MessageNames.h"
#include "qvf_plugin/store/DefinitionIds.h"
#include "qvf_plugin/xci/controls/CompactSlider.h"
#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/controls/Knob.h"
#include "qvf_plugin/xci/controls/PopupKnobValue.h"
#include "qvf_plugin/xci/looks/ColourScheme.h"

#include <cmath>

namespace qvf::qvf
{
namespace
{
struct SourceColour
{
    const char* name;
    juce::uint32 argb;
};

// Scanned in order by colourFor; a name must match a row exactly, letter case included.
constexpr SourceColour sourceColours[] = {
    { "LFO1", 0xff90ee90 },  // light green
    { "VEL", 0xffffa500 },   // orange
    { "LFO2", 0xffadd8e6 },  // light blue
    { "HUMAN", 0xff9acd32 }, // yellow green
    { "OPEN", 0xffff0000 },  // red
};

constexpr juce::uint32 unknownSourceColour = 0xff555555;
constexpr float ringInsetPerRing = 3.0f;

// For example channel 1 with "_amount" gives "mod_1_amount".
juce::String channelAttribute (int channel, const char* suffix)
{
    return "mod_" + juce::String (channel) + suffix;
}
} // namespace

// The first row whose name equals the argument wins; any other name falls through to the unknown
// colour.
juce::Colour XmlSliderQV::ModulationSources::colourFor (const juce::String& name)
{
    for (const auto& row : sourceColours)
        if (name == row.name)
            return juce::Colour (row.argb);

    return juce::Colour (unknownSourceColour);
}

juce::String XmlSliderQV::modSourceParamId (int channel) { return channelAttribute (channel, "_source"); }
juce::String XmlSliderQV::modDestinationParamId (int channel) { return channelAttribute (channel, "_destination"); }
juce::String XmlSliderQV::modAmountParamId (int channel) { return channelAttribute (channel, "_amount"); }

XmlSliderQV::XmlSliderQV (ObjConfig& context)
    : XmlComponentInterface (context),
      slider (std::make_unique<Knob>())
{
    // Without a router proxy no handler exists, so the modulation-channel message never arrives
    // and ring labels are never shown.
    if (context.routerProxy != nullptr)
        modChannelHandler.emplace (*context.routerProxy);

    valueAttachment.follow ([this] (const juce::var& value)
                            { applyStoreValue (value); });
    // Nothing to do on a change, yet the binding is kept: like every bound attribute it creates
    // the store nodes its path names (again after a preset replaces them) and logs a path that
    // cannot be resolved.
    colourBinding = definition.bindAttribute (colourAttribute, [] (const juce::var&) {});
    enableBinding = definition.bindAttribute (enableAttribute, [this] (const juce::var& value)
                                              { enableChanged (value); });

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

    // Registered last, once the bindings and declarations are in place.
    if (modChannelHandler.has_value())
        modChannelHandler->insertHandler (MessageNames::modulationChannel, "Modulation Channel Handler",
                                          [this] (const Msg& message)
                                          { modulationChannelMessage (message); });
}

XmlSliderQV::~XmlSliderQV()
{
    // A slider deleted in the middle of a drag ends it on its way out: by then this widget's
    // members are going, so it must not hear of it. The attachment closes the host's gesture.
    if (slider != nullptr)
        slider->removeListener (this);

    // Rings are listeners too, and for the same reason they must not call back into a widget that
    // is being destroyed.
    for (auto& channel : channels)
        if (channel.ring != nullptr)
            channel.ring->removeListener (this);
}

void XmlSliderQV::configure()
{
    // Any style other than "compact" or "fader", an empty or misspelled one included, gives a
    // knob.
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

        // Any positive grip turns grip on; zero or a negative value leaves it off. resized is
        // called so the knob's geometry reflects the flag.
        if ((double) definition.getAttribute (gripAttribute) > 0.0)
        {
            knob->grip = true;
            knob->resized();
        }

        const auto colour = definition.getAttribute (colourAttribute);

        // Only a string colour shows the ring; the name is looked up among JUCE's named colours,
        // and an unknown name gets the fallback passed here. A number or void colour leaves the
        // ring hidden.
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

    // The outgoing slider is destroyed by the next assignment, so it is left holding no pointer to
    // the caption.
    if (slider != nullptr)
        slider->nameLabel = nullptr;

    slider = std::move (made);
    addAndMakeVisible (*slider);
    slider->addListener (this);

    slider->units = definition.getAttribute (unitsAttribute).toString();
    slider->midpoint = (bool) definition.getAttribute (midpointAttribute);

    // The low two bits go to the background as two separate flags: 3 sets both, 2 only the second.
    // Zero or a negative value removes the background.
    if (const int invert = (int) definition.getAttribute (invertLabelAttribute); invert > 0)
        labelBackground = std::make_unique<LabelBackground> (juce::Colour (labelBackgroundColour).withMultipliedBrightness (labelBackgroundBrightness),
                                                             (invert & 1) != 0, (invert & 2) != 0);
    else
        labelBackground.reset();

    slider->percentage = (bool) definition.getAttribute (percentageAttribute);
    slider->decibels = (bool) definition.getAttribute (dbAttribute);
    slider->acceptsNoteValues = (bool) definition.getAttribute (acceptsNoteValuesAttribute);
    slider->decimalPlaces = (int) definition.getAttribute (decimalPlacesAttribute);

    // True for a knob or a fader, false for a compact slider.
    const bool knobOrFader = dynamic_cast<CompactSlider*> (slider.get()) == nullptr;

    // In pop-up mode the value appears only in the PopupKnobValue child, and textBoxHeight keeps
    // its previous value, 0 the first time.
    if ((bool) definition.getAttribute (popupTextBoxAttribute))
    {
        slider->setTextBoxStyle (juce::Slider::NoTextBox, false, textBoxWidth, textBoxHeight);
        slider->valuePopup = std::make_unique<PopupKnobValue>();
        slider->addAndMakeVisible (*slider->valuePopup);
    }
    else if (knobOrFader)
    {
        // Kept because layOutRings shortens each ring by this height so the ring stays clear of
        // the text box.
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

    // The slider refers to a caption owned by this widget; the member order destroys the slider
    // before the caption.
    slider->nameLabel = nameLabel.get();

    // The background lies behind the caption label; resized keeps it at the label's bounds.
    if (labelBackground != nullptr && nameLabel != nullptr)
    {
        addAndMakeVisible (*labelBackground);
        labelBackground->toBehind (nameLabel.get());
    }

    // The range comes before the rings and resized, so the layout uses the final ring count.
    applyRange();
    slider->showZeroAsOff = (bool) definition.getAttribute (showZeroAsOffAttribute);
    rebuildModulationRings();
    resized();
}

// Amount attachments and source bindings end first so no store callback reaches a ring being
// destroyed. Labels and then rings are removed in reverse channel order.
void XmlSliderQV::removeModulationRings()
{
    for (auto& channel : channels)
    {
        channel.amount.reset();
        channel.sourceBinding.reset();
    }

    for (auto channel = channels.rbegin(); channel != channels.rend(); ++channel)
        channel->label.reset();

    for (auto channel = channels.rbegin(); channel != channels.rend(); ++channel)
        channel->ring.reset();
}

void XmlSliderQV::rebuildModulationRings()
{
    // A repeated configure starts afresh: the rings surround the new slider, and each channel's
    // actions are bound once.
    removeModulationRings();

    // A channel gets a ring only when its source attribute is bound. If only mod_1_source is
    // bound, channels[1] alone has a ring and channels[0] stays empty.
    for (int n = 0; n < numModulationChannels; ++n)
    {
        juce::Value source;

        if (! definition.getBoundValue (modSourceParamId (n), source))
            continue;

        // createModulationRing counts from 1, so channel n is ring n + 1.
        createModulationRing (n + 1);

        auto& channel = channels[(size_t) n];
        // Binds the ring to mod_n_amount: store changes move the ring silently, and ring edits are
        // written back through sliderValueChanged.
        channel.amount.emplace (definition, modAmountParamId (n), config);
        channel.amount->follow ([this, n] (const juce::var& value)
                                {
            const double amount = value;

            // A NaN would reach the ring's drawing as an angle; it is not applied.
            if (auto* ring = getRing (n); ring != nullptr && ! std::isnan (amount))
                ring->setValue (amount, juce::dontSendNotification); });
        // Every change of the stored source name is shown on the ring and label at once.
        channel.sourceBinding = definition.bindAttribute (modSourceParamId (n), [this, n] (const juce::var& value)
                                                          { setModulationSource (n, value.toString()); });
    }
}

void XmlSliderQV::createModulationRing (int ringNumber)
{
    jassert (ringNumber >= 1 && ringNumber <= numModulationChannels); // one ring per channel

    if (ringNumber < 1 || ringNumber > numModulationChannels)
        return;

    // Ring number 2 lives in channels[1]; any ring and label already there are destroyed first.
    auto& channel = channels[(size_t) (ringNumber - 1)];
    channel.label.reset();
    channel.ring.reset();

    channel.label = std::make_unique<ModRingLabel> (config.routerProxy);
    channel.label->addListener (this);

    // The ring is built around the current slider, so it must be made after configure installs the
    // new one, which is why rebuildModulationRings runs after that.
    channel.ring = std::make_unique<SliderModulationRing> (slider.get());
    channel.ring->addListener (this);
    channel.ring->ringNumber = ringNumber;
    // Amounts range from -1 to 1; an interval of 0 makes the range continuous.
    channel.ring->setRange (-1.0, 1.0, 0.0);

    addAndMakeVisible (*channel.ring);
    // The label starts hidden; only the 's' command of the modulation-channel message shows it.
    addChildComponent (*channel.label);
}

void XmlSliderQV::setModulationSource (int channel, const juce::String& sourceName)
{
    auto* ring = getRing (channel);
    auto* label = getRingLabel (channel);

    if (ring == nullptr || label == nullptr)
        return;

    // Any name other than the clear marker is shown, including names missing from the colour
    // table, which get the unknown colour.
    if (sourceName != SliderModulationRing::clearSource)
    {
        const auto colour = ModulationSources::colourFor (sourceName);
        ring->sourceName = sourceName;
        ring->sourceColour = colour;
        label->sourceColour = colour;
        label->sourceName = sourceName;
    }
    else
    {
        // The ring keeps its colour: without a source name it draws no modulation.
        ring->sourceName.clear();
        label->sourceName.clear();
        label->sourceColour = schemeText;
    }
}

SliderModulationRing* XmlSliderQV::getRing (int channel) const noexcept
{
    // Only 0 and 1 pass; a channel of 2 or -1 gives null, as does a channel that has no ring.
    return juce::isPositiveAndBelow (channel, numModulationChannels) ? channels[(size_t) channel].ring.get() : nullptr;
}

ModRingLabel* XmlSliderQV::getRingLabel (int channel) const noexcept
{
    return juce::isPositiveAndBelow (channel, numModulationChannels) ? channels[(size_t) channel].label.get() : nullptr;
}

int XmlSliderQV::getNumRings() const noexcept
{
    // Counts the occupied slots, so the result is 0, 1 or 2 whichever channels hold rings.
    int count = 0;

    for (const auto& channel : channels)
        count += channel.ring != nullptr ? 1 : 0;

    return count;
}

// Returns -1 for null, for the main slider and for any other slider, which lets sliderValueChanged
// tell a ring from the knob.
int XmlSliderQV::channelOf (const juce::Slider* ring) const noexcept
{
    for (int n = 0; n < numModulationChannels; ++n)
        if (ring != nullptr && channels[(size_t) n].ring.get() == ring)
            return n;

    return -1;
}

// Every channel whose label is the clicked button is updated; a null button matches none.
void XmlSliderQV::buttonClicked (juce::Button* clicked)
{
    for (int n = 0; n < numModulationChannels; ++n)
    {
        if (clicked == nullptr || channels[(size_t) n].label.get() != clicked)
            continue;

        // pendingSource is the name from the last 's' command.
        setModulationSource (n, pendingSource);

        // The clear marker is stored as an empty string rather than as itself.
        definition.setBoundValue (modSourceParamId (n), pendingSource == SliderModulationRing::clearSource ? juce::String() : pendingSource);
        // The destination is copied from the definition into the bound value, so each assignment
        // stores the channel's source and destination together.
        definition.setBoundValue (modDestinationParamId (n), definition.getAttribute (modDestinationParamId (n)));
    }
}

// The first character is the command and the rest is a source name. For example "hLFO1" highlights
// every ring whose source is LFO1. "sVEL" shows every ring label and makes VEL pending. "c" hides
// the labels and "d" clears the highlights. Any other letter changes nothing but still repaints.
void XmlSliderQV::modulationChannelMessage (const Msg& message)
{
    // With no rings nothing happens at all, and pendingSource is not updated either.
    if (getNumRings() == 0)
        return;

    const auto text = message.value.toString();

    if (text.isEmpty())
        return;

    const auto prefix = text[0];
    const auto name = text.substring (1);

    for (auto& channel : channels)
    {
        if (channel.ring == nullptr)
            continue;

        switch (prefix)
        {
            case 'c': channel.label->setVisible (false); break;
            case 'd': channel.ring->highlighted = false; break;
            case 'h':
                if (channel.ring->sourceName == name)
                    channel.ring->highlighted = true;
                break;
            case 's':
                channel.label->setVisible (true);
                channel.label->toFront (false);
                break;
            default: break;
        }
    }

    // Set after the loop, once per message, whatever the number of rings.
    if (prefix == 's')
        pendingSource = name;

    repaint();
}

void XmlSliderQV::applyRange()
{
    // The slider is new at each configure: an unusable range, skew or default leaves it linear,
    // 0 to 10, with no double-click value.
    valueAttachment.applyRange (*slider, { (bool) definition.getAttribute (integerAttribute) ? 1.0 : 0.0 });
}

void XmlSliderQV::reportUnusualValue()
{
    // The caption names the slider in the log; without a caption label the name attribute is used.
    const auto caption = nameLabel != nullptr ? nameLabel->getText() : definition.getAttribute (nameAttribute).toString();
    QVF_DEBUG_LOG ("unusual value for slider " + caption);
}

void XmlSliderQV::applyStoreValue (const juce::var& value)
{
    // A value the slider can read as store text is applied as read, and the numeric checks below
    // are skipped.
    if (const auto fromText = slider->getValueFromStoreText (value))
    {
        slider->setValue (*fromText, juce::dontSendNotification);
        return;
    }

    // The var is converted to a double so the checks below can catch NaN and infinity.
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
        // For example +infinity on a range of 0 to 10 sets 10, and -infinity sets 0.
        slider->setValue (x > 0 ? slider->getMaximum() : slider->getMinimum(), juce::dontSendNotification);
        return;
    }

    slider->setValue (x, juce::dontSendNotification);
}

void XmlSliderQV::enableChanged (const juce::var& value)
{
    // Alpha doubles as the enabled state: only a change from fully opaque to disabledAlpha or back
    // acts, so repeated values do nothing.
    const bool enable = (bool) value;
    const float alpha = slider->getAlpha();

    if (! enable && alpha == 1.0f)
    {
        slider->setAlpha (disabledAlpha);

        if (nameLabel != nullptr)
        {
            // The lock stays set until the slider is enabled again.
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
            // Unlocking and reapplying the label's current hover state restores its normal colour.
            nameLabel->setHovered (nameLabel->hovered);
        }
    }
}

void XmlSliderQV::sliderValueChanged (juce::Slider* changed)
{
    // The main slider writes the bound value; a ring writes its own channel's amount, and only
    // when that channel has an amount attachment.
    if (changed == slider.get())
        valueAttachment.write (changed->getValue());
    else if (const int channel = channelOf (changed); channel >= 0 && channels[(size_t) channel].amount.has_value())
    {
        // A ring drag is a gesture on the knob's own parameter, as a drag of the knob is.
        valueAttachment.openGesture();
        channels[(size_t) channel].amount->write (changed->getValue());
    }
}

void XmlSliderQV::sliderDragStarted (juce::Slider*)
{
    // Both the slider and the rings have this widget as listener, so a drag of either one opens
    // the gesture of the value parameter.
    valueAttachment.beginGesture();
}

void XmlSliderQV::sliderDragEnded (juce::Slider*)
{
    valueAttachment.endGesture();
}

void XmlSliderQV::resized()
{
    const int w = getWidth(), h = getHeight();
    // Everything but the bottom labelStrip (15 px) holds the control.
    const auto area = getLocalBounds().withBottom (h - labelStrip);

    if (auto* knob = dynamic_cast<Knob*> (slider.get()))
    {
        // The knob takes the area's full height, with a width of the shorter side, centred
        // horizontally. For a 100 x 70 widget the area is 100 x 55, d = 55, and the knob sits at
        // (23, 0, 55, 55).
        const int d = juce::jmin (area.getWidth(), area.getHeight());
        knob->setBounds (w / 2 - d / 2, area.getY(), d, area.getHeight());
        layOutRings (knob->getBounds());
        // The knob body shrinks 3 px for each ring, so two rings give an inset of 6 px.
        knob->bodyInset = ringInsetPerRing * (float) getNumRings();
        knob->resized();
    }
    else
    {
        slider->setBounds (area);
    }

    if (nameLabel != nullptr)
    {
        // The caption fills the bottom 12 px of the 15 px strip.
        nameLabel->setBounds (0, h - labelHeight, w, labelHeight);

        if (labelBackground != nullptr)
            labelBackground->setBounds (nameLabel->getBounds());
    }
}

void XmlSliderQV::layOutRings (juce::Rectangle<int> knobBounds)
{
    const int x = knobBounds.getX(), y = knobBounds.getY(), d = knobBounds.getWidth(), k = knobBounds.getHeight();
    const int w = getWidth();
    const int rings = getNumRings();
    // Labels are centred vertically on the knob.
    const int labelY = y + k / 2 - ringLabelHeight / 2;

    // Labels in channel order: one ring's label spans the knob, two share the widget's halves.
    int position = 0;

    for (auto& channel : channels)
    {
        if (channel.ring == nullptr)
            continue;

        // Each ring covers the knob minus the text box height, never less than zero high.
        channel.ring->setBounds (x, y, d, juce::jmax (k - textBoxHeight, 0));

        // With two rings on a 100 px wide widget the first label sits at x + 2 and is 48 px wide,
        // and the second at 52 and 46 px wide.
        if (rings == 1)
            channel.label->setBounds (x + 2, labelY, d - 2, ringLabelHeight);
        else if (position == 0)
            channel.label->setBounds (x + 2, labelY, w / 2 - 2, ringLabelHeight);
        else
            channel.label->setBounds (w / 2 + 2, labelY, w / 2 - 4, ringLabelHeight);

        ++position;
    }
}
} // namespace qvf::qvf
