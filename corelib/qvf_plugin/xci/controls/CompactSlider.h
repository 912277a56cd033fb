#pragma once

#include "qvf_plugin/xci/controls/Fader.h"
#include "qvf_plugin/xci/controls/PopupSliderWindow.h"
#include "qvf_plugin/xci/controls/SliderBase.h"

namespace qvf
{
/** A flat horizontal bar that fills in proportion to its value, with the value text centred on
    it. It is not dragged in place: a drag opens a small window beside the pointer holding a
    vertical fader, and vertical movement (180 pixels for the whole range) moves the fader and,
    through proportions of both ranges, this slider. A double click opens a text editor over the
    bar; Return or a click elsewhere applies the text (Escape does not leave it).

    Listeners hear value changes but never drag start or end. Message thread. */
class CompactSlider : public SliderBase,
                      private juce::Value::Listener,
                      private juce::TextEditor::Listener
{
public:
    static constexpr int popupWidth = 30;
    static constexpr int popupHeight = 200;
    static constexpr double dragPixelsForFullRange = 180.0;

    CompactSlider();
    ~CompactSlider() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    /** The open pop-up window, or null between drags. */
    PopupSliderWindow* getPopupWindow() const noexcept { return popupWindow.get(); }
    juce::TextEditor& getTextEditor() noexcept { return textEditor; }
    Fader& getFader() noexcept { return fader; }

    using juce::Slider::valueChanged;

private:
    void valueChanged (juce::Value& value) override;
    void textEditorReturnKeyPressed (juce::TextEditor& editor) override;
    void textEditorFocusLost (juce::TextEditor& editor) override;
    void applyTypedText();

    std::unique_ptr<PopupSliderWindow> popupWindow;
    Fader fader;
    juce::Value faderValue;
    juce::TextEditor textEditor;
    double dragStartProportion = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompactSlider)
};
} // namespace qvf
