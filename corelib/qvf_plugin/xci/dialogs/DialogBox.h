#pragma once

#include "qvf_plugin/xci/controls/BasicTextButton.h"

namespace qvf
{
/** A simple message box drawn inside its parent: across the full width and the middle third of
    the height, a dark framed panel with a centred text and one "OK" button. Texts that arrive
    while one is on show wait (at most 8; later ones are dropped) and follow one by one with each
    press of OK; OK with nothing waiting hides the box.

    A keyboard focus container of its own, as the editor's other windows over the layout are.
    The visible part of the "errordialog" widget, which owns it. Message thread only.
*/
class DialogBox : public juce::Component,
                  public juce::Button::Listener
{
public:
    static constexpr int maxPending = 8;
    static constexpr int buttonWidth = 50;
    static constexpr int buttonHeight = 20;
    static constexpr int buttonGap = 10;
    static constexpr int buttonBottomOffset = 45;
    static constexpr int textInset = 15;

    DialogBox();
    ~DialogBox() override;

    /** Shows the text at once when the box is not showing one, else queues it. */
    void showMessage (const juce::String& text);

    const juce::String& getMessage() const noexcept { return message; }
    bool isShowingMessage() const noexcept { return showing; }
    const juce::StringArray& getPending() const noexcept { return pending; }
    BasicTextButton& getOkButton() noexcept { return okButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** OK: the next waiting text, or hides the box when none waits. */
    void buttonClicked (juce::Button* button) override;

private:
    juce::String message;
    BasicTextButton okButton { "OK" };
    int buttonCount = 1;
    bool showing = false;
    juce::StringArray pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DialogBox)
};
} // namespace qvf
