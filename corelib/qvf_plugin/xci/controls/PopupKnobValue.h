#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** The small translucent box that shows a slider's value while it is dragged. The slider that owns
    it (SliderBase) places it, writes `text`, shows it and (re)starts its timer on every drag
    movement; the timer's first callback hides it again. It never takes mouse clicks.
    Destroying it removes it from its parent. Message thread. */
class PopupKnobValue : public juce::Component,
                       public juce::Timer
{
public:
    static constexpr float fontHeight = 11.0f;
    static constexpr int textInset = 2;

    PopupKnobValue();
    ~PopupKnobValue() override;

    void paint (juce::Graphics& g) override;

    /** Hides the box and stops the timer. */
    void timerCallback() override;

    /** The text drawn in the box; its owner writes it. */
    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupKnobValue)
};
} // namespace qvf
