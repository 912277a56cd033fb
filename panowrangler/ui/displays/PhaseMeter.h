#pragma once

#include "panowrangler/ui/displays/BlurBar.h"

/** The phase meter's face: a horizontal bar split at its centre. The right half fills rightwards
    while the channels share their sign, the left half leftwards while they oppose it. The owner
    hands it the filtered agreement (show); the meter repaints on its own 30 ms poll when the
    shown value is out of date.

    Message thread only. */
class PhaseMeter : public juce::Component,
                   private juce::Timer
{
public:
    static constexpr int pollMilliseconds = 30;

    PhaseMeter();
    ~PhaseMeter() override;

    /** Takes the newest filtered agreement y (-1 .. 1; outside is limited): its size fills the
        right half when y is 0 or more, the left half when it is negative. NaN counts as 0 or
        more and empties both. */
    void show (float y);

    float getTarget() const noexcept { return target; }
    const BlurBar<LeftToRight>& getRightBar() const noexcept { return rightBar; }
    const BlurBar<RightToLeft>& getLeftBar() const noexcept { return leftBar; }

    void resized() override;

private:
    void timerCallback() override;

    float shown = 0.0f;
    float target = 0.0f;
    BlurBar<LeftToRight> rightBar;
    BlurBar<RightToLeft> leftBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaseMeter)
};
