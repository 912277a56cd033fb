#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** A flat text button: a grey face that lights up in the scheme's bright text colour under the
    mouse, black centred text, and an optional outline. The message box's "OK" is one.
    Message thread. */
class BasicTextButton : public juce::Button
{
public:
    static constexpr float fontHeight = 11.0f;

    explicit BasicTextButton (const juce::String& text);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    /** Draws a 1-pixel frame around the button when set. */
    bool outline = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BasicTextButton)
};
} // namespace qvf
