#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace qvf
{
/** A small button that shows a filled triangle pointing up, down, left or right, optionally on a
    framed background (the file browser's previous and next buttons). Message thread. */
class ButtonWithSmallArrow : public juce::Button
{
public:
    enum Direction
    {
        up = 0,
        down = 1,
        left = 2,
        right = 3
    };

    /** Direction is one of the values above; any other draws no arrow. */
    ButtonWithSmallArrow (const juce::String& name, int direction);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

    int direction;

    /** Fills the background and draws a 1-pixel frame around the button. */
    bool frame = true;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonWithSmallArrow)
};
} // namespace qvf
