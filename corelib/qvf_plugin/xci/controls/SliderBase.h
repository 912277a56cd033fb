#pragma once

#include "qvf_plugin/xci/controls/LabelQV.h"
#include "qvf_plugin/xci/controls/PopupKnobValue.h"

#include <optional>

namespace qvf
{
/** The base of the framework's sliders (knob, fader, compact slider) and of product sliders.

    It adds to juce::Slider:
    - the one conversion between values and text that every slider text goes through, with modes
      for decibels, percentages, a zero shown as "OFF" and note names, a units text and a number of
      decimal places;
    - a caption label, owned elsewhere, whose text brightens while the mouse is over the slider;
    - an optional value pop-up, owned here, shown while the slider is dragged and hidden
      popupHideDelayMs after the last drag movement;
    - `midpoint`, which tells knob painters to draw the value arc from the middle of the range.

    The owner sets the fields after construction. Message thread only. */
class SliderBase : public juce::Slider
{
public:
    static constexpr int popupHideDelayMs = 750;

    SliderBase();
    ~SliderBase() override;

    /** Gives the slider a value pop-up, hidden, as a child it owns (null removes the current one). */
    void setValuePopup (std::unique_ptr<PopupKnobValue> popup);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

    /** The value for a typed text; the caller clamps and snaps it as juce::Slider does. Never fails:
        a text without a number reads 0; a note name that matches nothing, and a text whose value
        is not a finite number ("nan", "inf", "1e999 dB"), keep the current value (the latter is
        logged), so the slider neither changes nor reports a gesture. */
    double getValueFromText (const juce::String& text) override;

    /** For a value read from the store: a text that is not a plain number (made only of digits,
        "-", "." and spaces) goes through getValueFromText (units, decibels, percentages, note
        names) and gives its result; anything else gives nothing and is the caller's to convert. */
    std::optional<double> getValueFromStoreText (const juce::var& value);

    /** The text shown for a value, by the text box, the value pop-up and the compact slider. */
    juce::String getTextFromValue (double value) override;

    /** Where the value pop-up goes in a slider of the given size: a band about 14 pixels high,
        centred vertically, 2 pixels in from the sides. */
    static juce::Rectangle<int> valuePopupBounds (int width, int height);

    bool decibels = false;          // the value is a gain factor, shown and typed in decibels
    bool percentage = false;        // shown as a whole percentage of the range
    bool showZeroAsOff = false;     // exactly zero shows "OFF"
    bool acceptsNoteValues = false; // a frequency in Hz, shown and typed as a note name on a note
    juce::String units;             // appended, without a separator, to plain numbers
    int decimalPlaces = 1;          // of plain numbers; 0 means whole numbers
    bool midpoint = false;          // the value arc starts at the middle of the range

    /** The caption label; not owned. */
    LabelQV* nameLabel = nullptr;

    /** The drag value pop-up, a child of this slider; see setValuePopup. */
    std::unique_ptr<PopupKnobValue> valuePopup;

private:
    /** getValueFromText before the finiteness check. */
    double convertText (const juce::String& text);

    void setCaptionHovered (bool isHovered);
    void showValuePopup();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliderBase)
};
} // namespace qvf
