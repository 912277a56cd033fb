#pragma once

#include <juce_core/juce_core.h>

/** A second-order filter section in single precision, normalised so that a0 = 1, with its four
    values of history. The engine's dimension expander holds one per channel as
    PanoWrangler::Biquad.

    Constructed as a pass-through with clear history. Set on the message thread, before the audio
    thread could use it. */
class PanoWranglerBiquad
{
public:
    struct Coefficients
    {
        float b0, b1, b2, a1, a2;
    };

    /** The last two inputs and outputs. */
    struct History
    {
        float x1, x2, y1, y2;
    };

    PanoWranglerBiquad() = default;

    /** The second-order low-pass at frequency (0 to Nyquist) with quality q (above 0), computed in
        double precision and stored in single. The history is left as it is. */
    void setLowPass (double sampleRate, double frequency, double q) noexcept;

    const Coefficients& getCoefficients() const noexcept { return coefficients; }
    const History& getHistory() const noexcept { return history; }

private:
    Coefficients coefficients { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    History history {};
};
