#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf::test
{
/** Watches a slider's value while a test pumps the message loop, so that a slider notifying itself
    for ever fails its test instead of hanging it.

    A slider whose value is NaN posts a notification from each notification (NaN differs from
    itself), and JUCE's Linux loop runs the messages that a message posts within the same dispatch
    call: a pump, however bounded, never returns. After `limit` notifications the guard notes a
    runaway and gives the value a finite number, which ends the chain. Message thread. */
class SliderRunawayGuard : private juce::Value::Listener
{
public:
    explicit SliderRunawayGuard (juce::Slider& slider, int limitToUse = 1000)
        : value (slider.getValueObject()),
          limit (limitToUse)
    {
        value.addListener (this);
    }

    ~SliderRunawayGuard() override { value.removeListener (this); }

    bool ranAway() const noexcept { return runaway; }
    int getNotificationCount() const noexcept { return count; }

private:
    void valueChanged (juce::Value& changed) override
    {
        if (++count > limit && ! runaway)
        {
            runaway = true;
            changed = 0.0;
        }
    }

    juce::Value value;
    const int limit;
    int count = 0;
    bool runaway = false;
};
} // namespace qvf::test
