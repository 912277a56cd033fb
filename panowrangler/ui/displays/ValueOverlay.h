#pragma once

#include "panowrangler/ui/theme/SharedFonts.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The stereo display's value read-out: while the mouse is over a slider of the framework (a
    product knob, in any window of the process), it shows the slider's name in capitals and its
    value text, in grey, centred, without a background. It polls the mouse every 500 ms, every
    50 ms while it shows a slider, so the text follows a drag; a touch source never fills it.

    Message thread only. */
class ValueOverlay : public juce::Component,
                     private juce::Timer
{
public:
    static constexpr int idleMilliseconds = 500;
    static constexpr int activeMilliseconds = 50;
    static const juce::Colour textColour;
    static constexpr float textHeight = 14.0f;

    ValueOverlay();
    ~ValueOverlay() override;

    /** One poll, for the component under the mouse (null for none): shows a slider's name and
        value and polls quickly, or clears the text and polls slowly. Repaints when the text
        changed. */
    void updateFor (juce::Component* componentUnderMouse);

    const juce::String& getText() const noexcept { return text; }
    int getPollInterval() const noexcept { return getTimerInterval(); }

    void paint (juce::Graphics& g) override;

private:
    void timerCallback() override;

    juce::SharedResourcePointer<SharedFonts> typefaces;
    juce::String text;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ValueOverlay)
};
