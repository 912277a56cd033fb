#pragma once

#include "qvf_plugin/xci/builder/XmlComponentInterface.h"
#include "qvf_plugin/xci/controls/LabelQV.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

#include <memory>

namespace qvf::qvf
{
/** The widget "slider": a knob (default), fader or compact slider ("style") with its text
    conversion modes, range, skew, double-click value and text box from the definition, an
    optional caption label and an optional value pop-up. "value" is bound to a store value: a
    store change moves the slider without notification, a user change is written back at single
    precision, and drags open and close the host gesture of the parameter behind "value".

    Built and owned by the widget builder. Message thread only. */
class XmlSliderQV : public XmlComponentInterface,
                    public juce::Slider::Listener,
                    public juce::Component
{
public:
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

    explicit XmlSliderQV (ObjConfig& context);
    ~XmlSliderQV() override;

    juce::Component* getComponent() override    { return this; }
    void configure() override;

    void sliderValueChanged (juce::Slider* changed) override;
    void sliderDragStarted (juce::Slider* changed) override;
    void sliderDragEnded (juce::Slider* changed) override;
    void resized() override;

    /** Applies a store value to the slider (see the class comment); NaN, and infinities while
        a caption label exists, are logged and not applied. */
    void applyStoreValue (const juce::var& value);

    SliderBase& getSlider() const noexcept    { return *slider; }
    LabelQV* getNameLabel() const noexcept     { return nameLabel.get(); }

private:
    void enableChanged (const juce::var& value);
    void applyRange();
    void reportUnusualValue();

    std::unique_ptr<SliderBase> slider;
    std::unique_ptr<LabelQV> nameLabel;
    int textBoxHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (XmlSliderQV)
};
} // namespace qvf::qvf
