#pragma once

#include "qvf_plugin/interthread/AutoMessageHandler.h"
#include "qvf_plugin/interthread/MessageRouterProxy.h"
#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/LabelQV.h"
#include "qvf_plugin/xci/controls/SliderAttachment.h"
#include "qvf_plugin/xci/controls/SliderBase.h"
#include "qvf_plugin/xci/controls/SliderModulationRing.h"
#include "qvf_plugin/xci/widgets/LabelBackground.h"
#include "qvf_plugin/xci/widgets/ModRingLabel.h"

#include <array>
#include <memory>
#include <optional>

namespace qvf::qvf
{
/** The widget "slider": a knob (default), fader or compact slider ("style") with its text
    conversion modes, range, skew, double-click value and text box from the definition, an
    optional caption label and an optional value pop-up. "value" is bound to a store value: a
    store change moves the slider without notification, a user change is written back at single
    precision, and drags open and close the host gesture of the parameter behind "value".

    A knob carries a modulation ring for each of the channels 0 and 1 whose source attribute
    ("mod_0_source", "mod_1_source") is bound: the ring shows and edits the channel's amount and
    takes its colour from the channel's source. Rings are kept by channel, so channel 1 may stand
    alone. Modulation sources offer themselves through the modulation-channel message; a click on
    a ring's label (or a source dropped on it) assigns the offered source to that channel.

    Built and owned by the widget builder. Message thread only. */
class XmlSliderQV : public XmlComponentInterface,
                    public juce::Slider::Listener,
                    public juce::Button::Listener,
                    public juce::Component
{
public:
    /** The constant table from modulation source names (letter case counts) to colours. */
    struct ModulationSources
    {
        /** The source's colour; dark grey 0xff555555 for any other name, empty and "CLEAR"
            included. */
        static juce::Colour colourFor (const juce::String& name);
    };

    static constexpr int numModulationChannels = 2;

    static constexpr const char* typeName = "slider";
    static constexpr const char* colourAttribute = "colour";
    static constexpr const char* enableAttribute = "enable";
    static constexpr const char* styleAttribute = "style";
    static constexpr const char* textBoxRightAttribute = "textboxright";
    static constexpr const char* decimalPlacesAttribute = "decimalplaces";
    static constexpr const char* acceptsNoteValuesAttribute = "acceptsnotevalues";
    static constexpr const char* graphicAttribute = "graphic";
    static constexpr const char* unitsAttribute = "units";
    static constexpr const char* midpointAttribute = "midpoint";
    static constexpr const char* dbAttribute = "db";
    static constexpr const char* percentageAttribute = "percentage";
    static constexpr const char* popupTextBoxAttribute = "popup_textbox";
    static constexpr const char* integerAttribute = "integer";
    static constexpr const char* gripAttribute = "grip";
    static constexpr const char* noLabelAttribute = "nolabel";
    static constexpr const char* compactAttribute = "compact";
    static constexpr const char* showZeroAsOffAttribute = "show_zero_as_off";

    static constexpr int textBoxWidth = 50;
    static constexpr int knobTextBoxHeight = 14;
    static constexpr int labelStrip = 15;
    static constexpr int labelHeight = 12;
    static constexpr float labelFontHeight = 10.5f;
    static constexpr float compactLabelFontHeight = 9.5f;
    static constexpr float disabledAlpha = 0.5f;
    static constexpr juce::uint32 disabledLabelColour = 0xff555555;
    static constexpr juce::uint32 labelBackgroundColour = 0xfff4a460; // sandy brown, darkened when used
    static constexpr float labelBackgroundBrightness = 0.2f;
    static constexpr const char* invertLabelAttribute = "invertlabel";
    static constexpr int ringLabelHeight = 20;

    /** "mod_<channel>_source", "mod_<channel>_destination", "mod_<channel>_amount". */
    static juce::String modSourceParamId (int channel);
    static juce::String modDestinationParamId (int channel);
    static juce::String modAmountParamId (int channel);

    explicit XmlSliderQV (ObjConfig& context);
    ~XmlSliderQV() override;

    juce::Component* getComponent() override { return this; }
    void configure() override;

    void sliderValueChanged (juce::Slider* changed) override;
    void sliderDragStarted (juce::Slider* changed) override;
    void sliderDragEnded (juce::Slider* changed) override;
    void resized() override;

    /** A click on a ring label: assigns the pending source to the label's channel and stores the
        channel's source and destination. */
    void buttonClicked (juce::Button* clicked) override;

    /** Makes the ring (and its hidden label) of channel ringNumber - 1, replacing any there. */
    void createModulationRing (int ringNumber);

    /** Shows a source on the ring and label of a channel; "CLEAR" removes it. Nothing happens
        for a channel without a ring. Repaints nothing. */
    void setModulationSource (int channel, const juce::String& sourceName);

    /** Applies a store value to the slider (see the class comment); a NaN is logged and not
        applied, an infinity is logged and goes to the end of the range it points at. */
    void applyStoreValue (const juce::var& value);

    SliderBase& getSlider() const noexcept { return *slider; }
    LabelQV* getNameLabel() const noexcept { return nameLabel.get(); }
    LabelBackground* getLabelBackground() const noexcept { return labelBackground.get(); }

    /** The ring and ring label of a channel, or null when the channel has none. */
    SliderModulationRing* getRing (int channel) const noexcept;
    ModRingLabel* getRingLabel (int channel) const noexcept;
    int getNumRings() const noexcept;
    const juce::String& getPendingSource() const noexcept { return pendingSource; }

private:
    struct ModulationChannel
    {
        std::unique_ptr<SliderModulationRing> ring;
        std::unique_ptr<ModRingLabel> label;
        std::optional<SliderAttachment> amount;
        AttributeBinding sourceBinding;
    };

    void enableChanged (const juce::var& value);
    void applyRange();
    void reportUnusualValue();
    void rebuildModulationRings();
    void removeModulationRings();
    void modulationChannelMessage (const Msg& message);
    void layOutRings (juce::Rectangle<int> knobBounds);
    int channelOf (const juce::Slider* ring) const noexcept;

    // Destroyed from the last up: the store callbacks end first, the rings go before the slider
    // they surround, and the slider before the caption it points at.
    std::optional<AutoMessageHandler<MessageRouterProxy>> modChannelHandler;
    std::unique_ptr<LabelQV> nameLabel;
    std::unique_ptr<LabelBackground> labelBackground;
    std::unique_ptr<SliderBase> slider;
    std::array<ModulationChannel, numModulationChannels> channels;
    int textBoxHeight = 0;
    juce::String pendingSource;
    SliderAttachment valueAttachment { definition, valueAttribute, config };
    AttributeBinding colourBinding, enableBinding;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlSliderQV)
};
} // namespace qvf::qvf
