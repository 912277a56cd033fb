#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Fill directions of a BlurBar. */
struct LeftToRight
{
};
struct RightToLeft
{
};

/** One half of the phase meter: a dark blue bar whose bright part, value (0 to 1) of its width,
    grows from one end: from the left edge for LeftToRight, from the right edge for RightToLeft.
    The owner sets the value and repaints. Message thread only. */
template <typename Direction>
class BlurBar : public juce::Component
{
public:
    static_assert (std::is_same_v<Direction, LeftToRight> || std::is_same_v<Direction, RightToLeft>,
                   "a bar fills left to right or right to left");

    static inline const juce::Colour backgroundColour { 0xff233644 };
    static inline const juce::Colour fillColour { 0xff16b1ff };

    void setValue (float newValue) noexcept { value = newValue; }
    float getValue() const noexcept { return value; }

    void paint (juce::Graphics& g) override
    {
        const auto w = (float) getWidth();
        const auto filled = w * value;

        g.fillAll (backgroundColour);
        g.setColour (fillColour);

        if constexpr (std::is_same_v<Direction, LeftToRight>)
            g.fillRect (0.0f, 0.0f, filled, (float) getHeight());
        else
            g.fillRect (w - filled, 0.0f, filled, (float) getHeight());
    }

private:
    float value = 0.0f;
};
